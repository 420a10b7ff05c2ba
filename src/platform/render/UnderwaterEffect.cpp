/*
 * Reads the tint and visibility values from the settings; the present values serve as fallbacks,
 * and no range is enforced here.
 */
#include "platform/render/UnderwaterEffect.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(UnderwaterEffect);

void UnderwaterEffect::Configure(const Settings& s) {
  muddinessColor = s.Colour("muddinessColor", muddinessColor);
  muddinessIntensity = s.Float("muddinessIntensity", muddinessIntensity);
  transparencyUnderwater = s.Float("transparencyUnderwater", transparencyUnderwater);
}

}  // namespace platform

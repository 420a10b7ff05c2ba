/*
 * Reads the muddiness colour and intensity and the underwater transparency from settings, offering
 * the current values as fallbacks.
 */
#include "platform/UnderwaterEffect.h"

#include "platform/Settings.h"

namespace platform {

void UnderwaterEffect::Configure(const Settings& s) {
  muddinessColor = s.Colour("muddinessColor", muddinessColor);
  muddinessIntensity = s.Float("muddinessIntensity", muddinessIntensity);
  transparencyUnderwater = s.Float("transparencyUnderwater", transparencyUnderwater);
}

}  // namespace platform

/*
 * Fills a picture's sprite name and tint from settings, with the present values as fallbacks.
 */
#include "platform/ui/Image.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(Image);

void Image::Configure(const Settings& s) {
  sprite = s.String("sprite", sprite);
  color = s.Colour("color", color);
}

}  // namespace platform

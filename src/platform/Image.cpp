/*
 * Reads the sprite and colour from settings, offering the current values as fallbacks.
 */
#include "platform/Image.h"

#include "platform/Settings.h"

namespace platform {

void Image::Configure(const Settings& s) {
  sprite = s.String("sprite", sprite);
  color = s.Colour("color", color);
}

}  // namespace platform

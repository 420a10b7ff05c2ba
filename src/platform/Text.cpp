/*
 * Reads the text, font size and colour from settings, offering the current values as fallbacks.
 */
#include "platform/Text.h"

#include "platform/Settings.h"

namespace platform {

void Text::Configure(const Settings& s) {
  text = s.String("text", text);
  fontSize = s.Int("fontSize", fontSize);
  color = s.Colour("color", color);
}

}  // namespace platform

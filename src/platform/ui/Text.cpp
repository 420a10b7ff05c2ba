/*
 * Fills a text's wording, font size and colour from settings, with the present values as
 * fallbacks.
 */
#include "platform/ui/Text.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(Text);

void Text::Configure(const Settings& s) {
  text = s.String("text", text);
  fontSize = s.Int("fontSize", fontSize);
  color = s.Colour("color", color);
}

}  // namespace platform

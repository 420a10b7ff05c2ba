#pragma once
// The texts' rich-text markup and their layout into letters. A text is drawn centred in its
// rectangle, wrapped at word boundaries to the rectangle's width and, when it would not fit,
// shrunk until it does (as a designer's "best fit" would). Markup honoured: <b>, <i>,
// <size=N> and <color=#RRGGBB[AA]> or <color=name>; anything else stays as written.
// Units: "font size" units, so that a world canvas and a screen canvas share one layout.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace render {

class FontAtlas;

/// @brief One letter with its style, as the markup gives it.
struct StyledChar {
  uint32_t codepoint = 0;
  float size = 14;
  platform::Color color;
  bool bold = false, italic = false;
};

/// @brief Reads the markup of `text` (UTF-8) with `size` and `color` outside any tag.
[[nodiscard]] std::vector<StyledChar> ParseRichText(const std::string& text, float size,
                                                    platform::Color color);

/// @brief A placed letter: a quad around the rectangle's centre (x right, y up), its atlas
/// coordinates, colour and slant (italic).
struct PlacedGlyph {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  platform::Color color;
  float slant;
};

/// @brief A laid-out text.
struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  float width = 0, height = 0;  ///< of the laid-out block
  float scale = 1;              ///< below 1 when shrunk to fit
  int lines = 0;
};

/// @brief Lays `chars` out in a `maxWidth` x `maxHeight` rectangle (0: unbounded).
void LayoutText(const std::vector<StyledChar>& chars, const FontAtlas& font, float maxWidth,
                float maxHeight, TextLayout& out);

}  // namespace render

#pragma once
// Draws canvases into a quad batch: images and sprites, buttons tinted by their state, input
// fields, texts with their markup, canvas-group opacity, and the in-world keyboard where it is
// open. World canvases are placed in the reef in metres; a screen canvas in screen pixels.
// Reads scene data only; a text's layout is kept while the text stays the same.

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Math.h"
#include "render/RichText.h"
#include "render/TextureCache.h"

namespace platform {
class Canvas;
class SceneObject;
class Text;
}  // namespace platform

namespace render {

class FontAtlas;
struct KeyboardKey;
class TextureCache;
class UiBatch;

/// @brief Turns canvases into quads.
class CanvasPainter {
 public:
  /// @brief Metres of a world canvas per unit of font size.
  static constexpr float kWorldFontUnit = 0.0055f;

  /// @brief Draws letters from `fontTexture`: the font atlas's place among the pictures.
  CanvasPainter(TextureCache& textures, const FontAtlas& font, const Texture& fontTexture)
      : textures_(textures), font_(font), fontTexture_(fontTexture) {}

  /// @brief Adds `canvas` and everything shown on it to `batch`.
  void Paint(const platform::Canvas& canvas, UiBatch& batch);
  /// @brief Letters drawn since the last call (statistics).
  int TakeGlyphCount() noexcept {
    const int n = glyphs_;
    glyphs_ = 0;
    return n;
  }
  /// @brief Forgets layouts not used for a while (called once per frame).
  void EndFrame();

 private:
  void PaintObject(const platform::SceneObject& obj, bool screen, UiBatch& batch);
  void PaintText(const platform::Text& text, const glm::mat4& m, platform::Vector2 size,
                 platform::Vector2 centre, float unit, float alpha, UiBatch& batch);
  void PaintKeyboard(const platform::SceneObject& canvas, UiBatch& batch);
  void Rect(const glm::mat4& m, float x0, float y0, float x1, float y1, const Texture& texture,
            platform::Color color, UiBatch& batch) const;
  // A letter's atlas coordinates within the font's place among the pictures.
  [[nodiscard]] float FontU(float u) const noexcept {
    return fontTexture_.u0 + u * (fontTexture_.u1 - fontTexture_.u0);
  }
  [[nodiscard]] float FontV(float v) const noexcept {
    return fontTexture_.v0 + v * (fontTexture_.v1 - fontTexture_.v0);
  }

  struct CachedText {
    std::string text;
    int fontSize = 0;
    platform::Color color;
    float width = 0, height = 0;
    TextLayout layout;
    long lastFrame = 0;
  };
  const TextLayout& LayoutFor(const platform::Text& text, float width, float height);

  TextureCache& textures_;
  const FontAtlas& font_;
  Texture fontTexture_;
  std::unordered_map<const platform::Text*, CachedText> layouts_;
  std::unordered_map<const KeyboardKey*, std::pair<float, TextLayout>> keyCaptions_;
  long frame_ = 0;
  int glyphs_ = 0;
};

}  // namespace render

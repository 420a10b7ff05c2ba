/*
 * Walks a canvas's object tree depth first and turns what it finds into textured quads in a batch.
 * Each object adds its background, then its text, then its children, so the order of adding is the
 * order of layering. Text is laid out in font units and scaled to the canvas on drawing, which
 * lets layouts be cached between frames. EndFrame advances the frame counter that ages this cache,
 * so it has to run once per frame.
 */
#include "render/CanvasPainter.h"

#include "platform/core/SceneObject.h"
#include "platform/input/PointerSystem.h"
#include "platform/input/VirtualKeyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/FontAtlas.h"
#include "render/GlmConvert.h"
#include "render/KeyboardKeys.h"
#include "render/TextureCache.h"
#include "render/UiBatch.h"

namespace render {
namespace {

platform::Color Times(platform::Color a, platform::Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A text without a rectangle of its own fills its parent's (a button's caption).
const platform::RectTransform* RectFor(const platform::SceneObject& obj) {
  if (auto* rt = obj.GetComponent<platform::RectTransform>()) return rt;
  if (obj.parent()) return obj.parent()->GetComponent<platform::RectTransform>();
  return nullptr;
}

}  // namespace

void CanvasPainter::Rect(const glm::mat4& m, float x0, float y0, float x1, float y1,
                         const Texture& texture, platform::Color color, UiBatch& batch) const {
  // Corners run around the rectangle from (x0, y0). The v pair is handed over as v1, v0, the
  // reverse of the glyph quads below.
  const glm::vec3 corners[4] = {
      glm::vec3(m * glm::vec4(x0, y0, 0, 1)), glm::vec3(m * glm::vec4(x1, y0, 0, 1)),
      glm::vec3(m * glm::vec4(x1, y1, 0, 1)), glm::vec3(m * glm::vec4(x0, y1, 0, 1))};
  batch.Quad(texture.id, corners, texture.u0, texture.v1, texture.u1, texture.v0, color);
}

void CanvasPainter::Paint(const platform::Canvas& canvas, UiBatch& batch) {
  const bool screen = canvas.renderMode == platform::RenderMode::ScreenSpace;
  PaintObject(canvas.gameObject(), screen, batch);
}

void CanvasPainter::PaintObject(const platform::SceneObject& obj, bool screen, UiBatch& batch) {
  if (!obj.activeInHierarchy() || obj.destroyPending()) return;
  // A disabled nested canvas hides its whole subtree, whereas a disabled image or text hides only
  // itself.
  if (auto* c = obj.GetComponent<platform::Canvas>(); c && !c->enabled()) return;
  const float alpha = platform::CanvasGroup::EffectiveAlpha(obj);
  const platform::RectTransform* rt = obj.GetComponent<platform::RectTransform>();
  const glm::mat4 m = WorldMatrix(obj.transform());
  // Skips only this object's own quads when it is practically invisible; the children are still
  // visited and ask for their own opacity.
  if (alpha > 0.001f) {
    const platform::Button* button = obj.GetComponent<platform::Button>();
    const platform::Image* image = obj.GetComponent<platform::Image>();
    const platform::Color tint = button ? button->currentColor() : platform::Color::white();
    if (rt) {
      const platform::Rect r = rt->rect();
      auto fade = [&](platform::Color c) {
        c.a *= alpha;
        return c;
      };
      // At most one background is drawn: an enabled image wins over the button's default sprite,
      // and that over the input field's frame. A button's tint reaches its image through the first
      // branch.
      if (image && image->enabled()) {
        Rect(m, r.x, r.y, r.x + r.width, r.y + r.height, textures_.Sprite(image->sprite),
             fade(Times(image->color, tint)), batch);
      } else if (button && button->enabled()) {
        Rect(m, r.x, r.y, r.x + r.width, r.y + r.height, textures_.Sprite("ButtonBackground"),
             fade(tint), batch);
      } else if (auto* field = obj.GetComponent<platform::InputField>();
                 field && field->enabled()) {
        // The border is 6% of the shorter side: a field of 2.0 by 0.5 gets 0.03, so the light
        // panel laid over the dark one measures 1.94 by 0.44.
        const float edge = std::min(r.width, r.height) * 0.06f;
        Rect(m, r.x, r.y, r.x + r.width, r.y + r.height, textures_.White(),
             fade({0.1f, 0.25f, 0.35f, 1}), batch);
        Rect(m, r.x + edge, r.y + edge, r.x + r.width - edge, r.y + r.height - edge,
             textures_.White(), fade({0.96f, 0.97f, 0.98f, 1}), batch);
      }
    }
    if (auto* text = obj.GetComponent<platform::Text>();
        text && text->enabled() && !text->text.empty()) {
      const platform::RectTransform* box = RectFor(obj);
      // Without any rectangle the size stays zero and the text is placed at the object's origin.
      platform::Vector2 size{0, 0}, centre{0, 0};
      if (box) {
        const platform::Rect r = box->rect();
        size = {r.width, r.height};
        // A parent's rectangle lies around the parent: the text sits where it does.
        centre = {box == rt ? r.x + r.width / 2 : 0, box == rt ? r.y + r.height / 2 : 0};
      }
      PaintText(*text, m, size, centre, screen ? 1.0f : kWorldFontUnit, alpha, batch);
    }
  }
  for (const auto& child : obj.children()) PaintObject(*child, screen, batch);
  // The keyboard lies over everything else on the canvas it was opened on.
  if (auto* keyboard = platform::ScriptedKeyboard::Active();
      keyboard && keyboard->IsOpen() && keyboard->canvas() == &obj)
    PaintKeyboard(obj, batch);
}

// Returns the cached layout, rebuilding it when any input to LayoutText has changed. Comparing the
// values, not just the address, also covers a new text created where a destroyed one used to be.
// The reference lasts until EndFrame drops the entry.
const TextLayout& CanvasPainter::LayoutFor(const platform::Text& text, float width, float height) {
  CachedText& c = layouts_[&text];
  c.lastFrame = frame_;
  if (c.text != text.text || c.fontSize != text.fontSize || !(c.color == text.color) ||
      c.width != width || c.height != height || (c.layout.glyphs.empty() && !text.text.empty())) {
    c.text = text.text;
    c.fontSize = text.fontSize;
    c.color = text.color;
    c.width = width;
    c.height = height;
    LayoutText(ParseRichText(text.text, static_cast<float>(text.fontSize), text.color), font_,
               width, height, c.layout);
  }
  return c.layout;
}

void CanvasPainter::PaintText(const platform::Text& text, const glm::mat4& m,
                              platform::Vector2 size, platform::Vector2 centre, float unit,
                              float alpha, UiBatch& batch) {
  // The box is converted to font units: 1.1 metres on a world canvas is 1.1 / 0.0055 = 200 units.
  // The lambda below multiplies by the same unit to get back.
  const TextLayout& layout = LayoutFor(text, size.x / unit, size.y / unit);
  for (const PlacedGlyph& g : layout.glyphs) {
    platform::Color c = g.color;
    // Opacity is applied here and not in the layout, so a fading group does not force its texts to
    // be laid out again.
    c.a *= alpha;
    // Slanted letters are sheared: only the y1 corners move sideways, so a slant of 0.2 on a
    // letter 30 units high shifts them by 6.
    const float slant = g.slant * (g.y1 - g.y0);
    auto at = [&](float x, float y) {
      return glm::vec3(m * glm::vec4(centre.x + x * unit, centre.y + y * unit, 0, 1));
    };
    const glm::vec3 corners[4] = {at(g.x0, g.y0), at(g.x1, g.y0), at(g.x1 + slant, g.y1),
                                  at(g.x0 + slant, g.y1)};
    batch.Quad(fontTexture_.id, corners, FontU(g.u0), FontV(g.v0), FontU(g.u1), FontV(g.v1), c);
  }
  glyphs_ += static_cast<int>(layout.glyphs.size());
}

void CanvasPainter::PaintKeyboard(const platform::SceneObject& canvas, UiBatch& batch) {
  const platform::Vector2 size = KeyboardSize(canvas);
  const glm::mat4 m = WorldMatrix(canvas.transform());
  // Keys are told apart by address, here and in keyCaptions_, so KeyAt and KeyboardKeysFor must
  // hand out the same lasting objects.
  const KeyboardKey* hovered = KeyAt(canvas, platform::PointerSystem::LastRay());
  const bool held = platform::PointerSystem::SelectDown();
  Rect(m, -size.x / 2, -size.y / 2, size.x / 2, size.y / 2, textures_.White(),
       {0.05f, 0.12f, 0.18f, 0.85f}, batch);
  for (const KeyboardKey& k : KeyboardKeysFor(size.x, size.y)) {
    const bool hot = &k == hovered;
    // Only the key under the pointer changes: darker while select is held, brighter than the
    // sprite otherwise.
    Rect(m, k.x0, k.y0, k.x1, k.y1, textures_.Sprite("ButtonBackground"),
         hot ? (held ? platform::Color{0.7f, 0.7f, 0.7f, 1} : platform::Color{1.2f, 1.2f, 1.2f, 1})
             : platform::Color::white(),
         batch);
    // Captions are laid out like any text, once per key and keyboard size.
    const float unit = kWorldFontUnit;
    // Key height in font units: 0.11 metres gives 20, and so a caption of size 11.
    const float h = (k.y1 - k.y0) / unit;
    // A new entry starts with height 0, so a key of any real height is laid out on first use.
    auto& [laidFor, layout] = keyCaptions_[&k];
    if (laidFor != h) {
      laidFor = h;
      LayoutText(ParseRichText(k.caption, h * 0.55f, platform::Color::white()), font_,
                 (k.x1 - k.x0) / unit, h, layout);
    }
    for (const PlacedGlyph& g : layout.glyphs) {
      // Caption glyphs are placed relative to the middle of the key.
      auto at = [&](float x, float y) {
        return glm::vec3(
            m * glm::vec4((k.x0 + k.x1) / 2 + x * unit, (k.y0 + k.y1) / 2 + y * unit, 0, 1));
      };
      const glm::vec3 corners[4] = {at(g.x0, g.y0), at(g.x1, g.y0), at(g.x1, g.y1), at(g.x0, g.y1)};
      batch.Quad(fontTexture_.id, corners, FontU(g.u0), FontV(g.v0), FontU(g.u1), FontV(g.v1),
                 g.color);
    }
  }
}

void CanvasPainter::EndFrame() {
  ++frame_;
  // Sweeps every 600 frames and drops layouts unused for more than 600. One last drawn in frame
  // 100 survives the sweep at 600 (age 500) and goes at 1200 (age 1100). The text may be gone by
  // then, but its pointer serves only as a key and is not followed.
  if (frame_ % 600 != 0) return;
  for (auto it = layouts_.begin(); it != layouts_.end();)
    it = frame_ - it->second.lastFrame > 600 ? layouts_.erase(it) : std::next(it);
}

}  // namespace render

/*
 * Lays a keyboard out as rectangles in a canvas's local plane and finds the one a ray hits. KeyAt
 * carries the hit point into the canvas's local space, then tests it against the layout that
 * KeyboardKeysFor builds for KeyboardSize. That layout is one shared static list, so a call with
 * another size rebuilds it and invalidates key pointers handed out earlier.
 */
#include "render/KeyboardKeys.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/VirtualKeyboard.h"
#include "platform/ui/RectTransform.h"

namespace render {

const std::vector<KeyboardKey>& KeyboardKeysFor(float width, float height) {
  static std::vector<KeyboardKey> keys;
  static float w = -1, h = -1;
  if (w == width && h == height) return keys;
  w = width;
  h = height;
  keys.clear();
  const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const float rowH = height / 4, keyW = width / 10.5f, gap = 0.08f;
  for (int r = 0; r < 4; ++r) {
    const std::string row = rows[r];
    const float y1 = height / 2 - r * rowH, y0 = y1 - rowH;
    // Ten keys plus a margin of 0.25 on each side fill the 10.5 key widths; the nine-letter row
    // starts at 0.75, half a key further in.
    float x = -width / 2 + (r == 0 ? 0.25f : r == 1 ? 0.25f : r == 2 ? 0.75f : 0.25f) * keyW;
    for (char c : row) {
      keys.push_back({std::string(1, c), std::string(1, c), x + gap * keyW, y0 + gap * rowH,
                      x + keyW * (1 - gap), y1 - gap * rowH});
      x += keyW;
    }
    if (r == 3) {
      keys.push_back({platform::VirtualKeyboard::kBackspace, "\u232B", x + gap * keyW,
                      y0 + gap * rowH, x + 1.25f * keyW, y1 - gap * rowH});
      x += 1.35f * keyW;
      keys.push_back({platform::VirtualKeyboard::kEnter, "ENTER", x + gap * keyW, y0 + gap * rowH,
                      width / 2 - gap * keyW, y1 - gap * rowH});
    }
  }
  return keys;
}

platform::Vector2 KeyboardSize(const platform::SceneObject& canvas) {
  if (const auto* rt = canvas.GetComponent<platform::RectTransform>()) return rt->sizeDelta;
  return {1.2f, 0.5f};
}

const KeyboardKey* KeyAt(const platform::SceneObject& canvas, const platform::Ray& ray) {
  const platform::Transform& t = canvas.transform();
  const platform::Vector3 normal = t.forward();
  const float facing = platform::Vector3::Dot(ray.direction, normal);
  // A ray parallel to the canvas has no single crossing point, and the division below would blow
  // up.
  if (std::fabs(facing) < 1e-6f) return nullptr;
  const float along = platform::Vector3::Dot(t.position() - ray.origin, normal) / facing;
  if (along < 0) return nullptr;
  const platform::Vector3 local = t.InverseTransformPoint(ray.GetPoint(along));
  const platform::Vector2 size = KeyboardSize(canvas);
  // A hit in the gap between two keys matches neither and gives null.
  for (const KeyboardKey& k : KeyboardKeysFor(size.x, size.y))
    if (local.x >= k.x0 && local.x <= k.x1 && local.y >= k.y0 && local.y <= k.y1) return &k;
  return nullptr;
}

}  // namespace render

#pragma once
// The in-world keyboard's keys: where each key sits on the canvas the keyboard was opened on,
// so that the renderer draws them and the front end knows which key the pointer pressed.

#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace platform {
class SceneObject;
}

namespace render {

/// @brief One key: what it sends (a character, "ENTER" or the backspace) and its caption, in a
/// rectangle of the canvas's local plane.
struct KeyboardKey {
  std::string send;
  std::string caption;
  float x0, y0, x1, y1;
};

/// @brief The keyboard's layout on a canvas of `width` x `height` (local units, centred).
[[nodiscard]] const std::vector<KeyboardKey>& KeyboardKeysFor(float width, float height);
/// @brief The size of the keyboard on `canvas`: its RectTransform, or 1.2 x 0.5.
[[nodiscard]] platform::Vector2 KeyboardSize(const platform::SceneObject& canvas);
/// @brief The key `ray` points at on `canvas`, or null.
[[nodiscard]] const KeyboardKey* KeyAt(const platform::SceneObject& canvas,
                                       const platform::Ray& ray);

}  // namespace render

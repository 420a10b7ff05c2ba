#pragma once
// The size of a UI element: a rectangle in the object's local XY plane, placed around the
// object's position by its pivot (0.5, 0.5 centres it). On a screen canvas the position and
// size are screen pixels.
//
// Settings: "sizeDelta": [w, h] (default [100, 100]), "pivot": [x, y] (default [0.5, 0.5]).

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief A rectangle: corner (x, y) and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  /// @brief True when `p` lies inside or on the edge.
  [[nodiscard]] bool Contains(Vector2 p) const noexcept {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

/// @brief Gives a UI element its size; the pointer hits elements through it.
class RectTransform : public Component {
 public:
  RectTransform();
  ~RectTransform() override;

  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  /// @brief The element's rectangle in its object's local XY plane (before scaling).
  [[nodiscard]] Rect rect() const noexcept;
  /// @brief Where `ray` meets the element's plane inside its rectangle, either face, no
  /// further than `maxDistance`.
  [[nodiscard]] bool Raycast(const Ray& ray, float maxDistance, float* distance,
                             Vector3* point) const;
  /// @brief True when a screen point lies on the element (screen canvases).
  [[nodiscard]] bool ContainsScreenPoint(Vector2 screen) const;

  /// @brief Every rect transform that exists. Engine use; do not store the reference.
  [[nodiscard]] static const std::vector<RectTransform*>& All() noexcept;
  /// @brief The rect transforms on objects that carry, or once carried, a pointer receiver
  /// (an EventTrigger, a Button or a PointerHandler), in the order they were made: all the
  /// pointer can hit. Engine use; do not store the reference.
  [[nodiscard]] static const std::vector<RectTransform*>& PointerTargets() noexcept;

  void Configure(const Settings& s) override;

 private:
  static void Added(SceneObject& object, Component& component);
  static void MarkPointerTarget(RectTransform& rt);

  uint64_t serial_;             // the order rect transforms were made in
  bool pointerTarget_ = false;  // listed in PointerTargets()
};

}  // namespace platform

#pragma once
// Touch tests between collider shapes in world space. Shapes that just touch overlap.

#include "platform/physics/Collider.h"

namespace platform {

/// @brief True when the two shapes overlap or touch.
[[nodiscard]] bool Overlaps(const WorldShape& a, const WorldShape& b);

/// @brief True when two boxes overlap or touch (separating-axis test).
[[nodiscard]] bool BoxesOverlap(const WorldShape& a, const WorldShape& b);

/// @brief True when a sphere and a box overlap or touch.
[[nodiscard]] bool SphereBoxOverlap(const WorldShape& sphere, const WorldShape& box);

}  // namespace platform

#pragma once
// The camera's view as six planes, and whether a box lies in it (a watched hunting spot is
// removed once its collider's box has left the view).

#include <array>

#include "platform/base/Math.h"

namespace platform {

class Camera;

/// @brief A plane: points p with Dot(normal, p) + distance = 0; the normal faces inwards.
struct Plane {
  Vector3 normal;
  float distance = 0;
  /// @brief Signed distance of `p`: positive on the side the normal faces.
  [[nodiscard]] float GetDistanceToPoint(Vector3 p) const {
    return Vector3::Dot(normal, p) + distance;
  }
};

/// @brief View tests.
class GeometryUtility {
 public:
  /// @brief The six planes of the camera's view: left, right, bottom, top, near, far.
  [[nodiscard]] static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
  /// @brief True when the box is inside or crosses the planes; false only when it lies wholly
  /// outside one of them.
  [[nodiscard]] static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box);
};

}  // namespace platform

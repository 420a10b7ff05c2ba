#include "platform/render/GeometryUtility.h"

#include <cmath>

#include "platform/render/Camera.h"

namespace platform {

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
  const Transform& t = camera.transform();
  const Quaternion q = t.rotation();
  const Vector3 eye = t.position();
  const float tanV = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float tanH = tanV * camera.aspect;
  // Side planes pass through the eye; their normals are written in the camera's own frame.
  auto side = [&](Vector3 localNormal) {
    const Vector3 n = (q * localNormal).normalized();
    return Plane{n, -Vector3::Dot(n, eye)};
  };
  const Vector3 forward = (q * Vector3::forward()).normalized();
  return {side({1, 0, tanH}),
          side({-1, 0, tanH}),
          side({0, 1, tanV}),
          side({0, -1, tanV}),
          Plane{forward, -(Vector3::Dot(forward, eye) + camera.nearClipPlane)},
          Plane{-forward, Vector3::Dot(forward, eye) + camera.farClipPlane}};
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box) {
  for (const Plane& p : planes) {
    // The corner furthest along the normal: if even it is outside, the whole box is.
    const Vector3 corner{box.center.x + (p.normal.x >= 0 ? box.extents.x : -box.extents.x),
                         box.center.y + (p.normal.y >= 0 ? box.extents.y : -box.extents.y),
                         box.center.z + (p.normal.z >= 0 ? box.extents.z : -box.extents.z)};
    if (p.GetDistanceToPoint(corner) < 0) return false;
  }
  return true;
}

}  // namespace platform

/*
 * Places a sphere in world space and casts rays against it. The ray cast, the bounds and the
 * overlap shape all build on worldCenter and worldRadius, so they agree on its size.
 */
#include "platform/physics/SphereCollider.h"
#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(SphereCollider);

Vector3 SphereCollider::worldCenter() const {
  return transform().TransformPoint(center);
}

float SphereCollider::worldRadius() const {
  const Vector3 s = transform().lossyScale();
  return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
  return worldShape().bounds();
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit* hit) const {
  const Vector3 c = worldCenter();
  const float r = worldRadius();
  const Vector3 oc = ray.origin - c;
  // Solves t * t + 2 * b * t + outside = 0, which needs a unit-length direction. From (0, 0, -5)
  // along +z at a unit sphere on the origin: b = -5, outside = 24, disc = 1, t = 4.
  const float b = Vector3::Dot(oc, ray.direction);
  const float outside = Vector3::Dot(oc, oc) - r * r;
  if (outside <= 0) return false;  // starts inside
  const float disc = b * b - outside;
  if (disc < 0) return false;
  const float t = -b - std::sqrt(disc);
  // A negative t means the sphere lies behind the ray.
  if (t < 0 || t > maxDistance) return false;
  if (hit) {
    hit->collider = const_cast<SphereCollider*>(this);
    hit->distance = t;
    hit->point = ray.GetPoint(t);
    hit->normal = (hit->point - c).normalized();
  }
  return true;
}

WorldShape SphereCollider::worldShape() const {
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  s.center = worldCenter();
  s.radius = worldRadius();
  return s;
}

void SphereCollider::Configure(const Settings& s) {
  Collider::Configure(s);
  center = s.Vec3("center", center);
  radius = s.Float("radius", radius);
}

}  // namespace platform

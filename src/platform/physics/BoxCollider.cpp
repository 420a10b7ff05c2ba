/*
 * Places a box in world space and finds where a ray enters it. worldShape combines the local
 * centre and size with the object's transform into a centre, three axes and half extents; bounds
 * and Raycast compute it afresh on each call, so they follow a moving object. Raycast then works
 * along the box's own axes.
 */
#include "platform/physics/BoxCollider.h"
#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(BoxCollider);

WorldShape BoxCollider::worldShape() const {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  const Transform& t = transform();
  const Quaternion q = t.rotation();
  const Vector3 scale = t.lossyScale();
  s.center = t.TransformPoint(center);
  s.axis[0] = q * Vector3::right();
  s.axis[1] = q * Vector3::up();
  s.axis[2] = q * Vector3::forward();
  // fabs keeps the extents from going negative under a mirroring scale: size 2 with scale -3 gives
  // 3.
  s.halfExtents = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                   std::fabs(size.z * scale.z) * 0.5f};
  return s;
}

Bounds BoxCollider::bounds() const {
  return worldShape().bounds();
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit* hit) const {
  const WorldShape s = worldShape();
  const float h[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
  const Vector3 rel = ray.origin - s.center;
  float o[3], d[3];
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    o[i] = Vector3::Dot(rel, s.axis[i]);
    d[i] = Vector3::Dot(ray.direction, s.axis[i]);
    inside = inside && std::fabs(o[i]) <= h[i];
  }
  if (inside) return false;  // starts inside
  // The ray lies inside the box where its spans between all three pairs of faces overlap; tmin and
  // tmax hold that overlap, cut to the allowed distance.
  float tmin = 0, tmax = maxDistance;
  int entryAxis = -1;
  float entrySign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces either misses or is not limited by them, and dividing by d[i]
    // would blow up.
    if (std::fabs(d[i]) < 1e-9f) {
      if (std::fabs(o[i]) > h[i]) return false;
      continue;
    }
    // With o = -5, h = 1 and d = 1 the ray enters at 4 and leaves at 6.
    float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    float sign = -1;  // entering through the face on the negative side
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      entryAxis = i;
      entrySign = sign;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (entryAxis < 0) return false;
  if (hit) {
    hit->collider = const_cast<BoxCollider*>(this);
    hit->distance = tmin;
    hit->point = ray.GetPoint(tmin);
    hit->normal = s.axis[entryAxis] * entrySign;
  }
  return true;
}

void BoxCollider::Configure(const Settings& s) {
  Collider::Configure(s);
  center = s.Vec3("center", center);
  size = s.Vec3("size", size);
}

}  // namespace platform

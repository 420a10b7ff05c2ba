/*
 * Tests whether two world-space shapes touch, with Overlaps picking the test by their kinds. Two
 * spheres compare centre distance with radii, a sphere and a box use the box's nearest point, and
 * two boxes search for an axis that separates them. Box axes must have unit length, because dot
 * products with them are read as distances.
 */
#include "platform/physics/Overlap.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

float Axis(Vector3 v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

}  // namespace

bool SphereBoxOverlap(const WorldShape& sphere, const WorldShape& box) {
  // The point of the box nearest the sphere's centre.
  const Vector3 d = sphere.center - box.center;
  Vector3 nearest = box.center;
  for (int i = 0; i < 3; ++i) {
    const float h = Axis(box.halfExtents, i);
    // With h = 1 an offset of 3 is cut to 1, while 0.5 stays as it is. A sphere centre inside the
    // box is thus its own nearest point, at distance 0.
    nearest += box.axis[i] * std::clamp(Vector3::Dot(d, box.axis[i]), -h, h);
  }
  return (nearest - sphere.center).sqrMagnitude() <= sphere.radius * sphere.radius;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  // Separating axes: the three faces of each box and the nine edge-pair crossings.
  constexpr float kParallel = 1e-6f;  // keeps near-parallel edge crossings from false gaps
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // r holds b's axes as seen from a, so the tests below need no further world-space vectors.
      r[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
      absR[i][j] = std::fabs(r[i][j]) + kParallel;
    }
  const Vector3 offset = b.center - a.center;
  const float t[3] = {Vector3::Dot(offset, a.axis[0]), Vector3::Dot(offset, a.axis[1]),
                      Vector3::Dot(offset, a.axis[2])};
  const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
  const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

  for (int i = 0; i < 3; ++i) {
    const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    // With ea = 1, rb = 1 and centres 3 apart along this axis, 3 > 2 shows a gap, and one gap is
    // enough to rule out contact.
    if (std::fabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    // Turns the offset from a's axes onto b's axis j.
    const float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(dist) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is a's edge i crossed with b's edge j. Each box's own edge is perpendicular to it
      // and adds nothing, which leaves two terms per box. It is not normalised, as both sides of
      // the comparison scale alike.
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::fabs(dist) > ra + rb) return false;
    }
  }
  return true;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
  using Kind = WorldShape::Kind;
  if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) {
    const float reach = a.radius + b.radius;
    return (a.center - b.center).sqrMagnitude() <= reach * reach;
  }
  if (a.kind == Kind::Sphere) return SphereBoxOverlap(a, b);
  // Swapped because SphereBoxOverlap takes the sphere first.
  if (b.kind == Kind::Sphere) return SphereBoxOverlap(b, a);
  return BoxesOverlap(a, b);
}

}  // namespace platform

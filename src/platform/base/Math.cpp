/*
 * Implements the heavier vector, quaternion, box and scalar operations. Rotations are built from
 * axis-angle turns and combined by the quaternion product, in which the right-hand operand acts
 * first. Most functions treat degenerate input (zero length, parallel directions, cosines rounded
 * past 1) before dividing or taking an arc cosine, since a NaN would spread through later results.
 * Nothing here keeps state between calls. Rotating a vector assumes a unit quaternion; eulerAngles
 * and Approximately normalise their inputs first.
 */
#include "platform/base/Math.h"

#include <algorithm>

namespace platform {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  const Vector3 d = target - current;
  const float dist = d.magnitude();
  // The test for 0 still matters when maxDelta is negative: the first test then fails and the next
  // line would divide by zero.
  if (dist <= maxDelta || dist == 0) return target;
  return current + d / dist * maxDelta;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  const float currentLength = current.magnitude();
  const float targetLength = target.magnitude();
  // Without a direction on either side there is nothing to turn; only the length moves.
  if (currentLength < 1e-6f || targetLength < 1e-6f)
    return MoveTowards(current, target, maxMagnitudeDelta);
  const Vector3 from = current / currentLength;
  const Vector3 to = target / targetLength;
  const float length = Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
  const float cosAngle = std::clamp(Dot(from, to), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  if (angle <= maxRadiansDelta) return to * length;
  // The unit direction at right angles to `from` in the plane of the turn.
  Vector3 across = to - from * cosAngle;
  // At this point `across` has length sin(angle), which shrinks to nothing near a half turn and
  // could not be normalised.
  if (across.sqrMagnitude() < 1e-12f) {
    // Opposite directions: any plane will do; keep the turn level where it can be.
    across = Cross(up(), from);
    if (across.sqrMagnitude() < 1e-12f) across = Cross(right(), from);
  }
  across = across.normalized();
  // With `from` and `across` perpendicular units, this is a point on their unit circle. Turning
  // forward towards right by at most 30 degrees gives (0.5, 0, 0.866) times the length.
  return (from * std::cos(maxRadiansDelta) + across * std::sin(maxRadiansDelta)) * length;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  const Vector3 n = axis.normalized();
  // A quaternion holds half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
  const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Applied to a vector: roll about z first, then pitch about x, then yaw about y.
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
         AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::Normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-9f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::operator*(Quaternion o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * inverse(q) into two cross products, which is cheaper than two quaternion
// products but holds only for a unit quaternion.
Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 u{x, y, z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

namespace {
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative remainder plus 360 rounds to exactly 360 in float, so it is brought back to 0
  // to keep the range half open.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = Normalized();
  // Rotation matrix entries of the z-x-y composition.
  const float m02 = 2 * (q.x * q.z + q.w * q.y);
  const float m12 = 2 * (q.y * q.z - q.w * q.x);
  const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  const float m10 = 2 * (q.x * q.y + q.w * q.z);
  const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  const float m20 = 2 * (q.x * q.z - q.w * q.y);
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx), ey, ez;
  // Within about a quarter degree of pitch 90 or 270, yaw and roll turn about the same axis and
  // cannot be told apart. Roll is set to 0 and yaw takes the whole turn, so the angles returned
  // may differ from those given to Euler while describing nearly the same rotation.
  if (std::fabs(sx) > 0.99999f) {
    ey = std::atan2(-m20, m00);
    ez = 0;
  } else {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // Here `up` is parallel to the view direction and gives no right axis, so the world's forward
  // stands in for it.
  if (r.sqrMagnitude() == 0) r = Vector3::Cross(Vector3::forward(), f).normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes the root for a component that is large in that case, so that s stays well
  // away from zero. A half turn about y has trace -1 and m11 = 1: the third branch gives s = 4 and
  // y = 1, where the first would take the root of 0 and divide by it.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping b makes the blend take the shorter arc.
  if (cosTheta < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations sin(theta) is close to 0 and the weights below lose precision, so a
  // straight blend, normalised again, replaces them.
  if (cosTheta > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
  }
  const float theta = std::acos(cosTheta);
  const float s = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Expects unit quaternions. The absolute value makes q and -q agree, and the cap at 1 keeps
// rounding from turning acos into NaN. Identity against a quarter turn gives d = 0.707, so 2 * 45
// = 90 degrees.
float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

bool Quaternion::Approximately(Quaternion a, Quaternion b) {
  const Quaternion na = a.Normalized(), nb = b.Normalized();
  const float d = na.x * nb.x + na.y * nb.y + na.z * nb.z + na.w * nb.w;
  return std::fabs(d) > 1.0f - 1e-6f;
}

bool Bounds::Contains(Vector3 p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Narrows the stretch [tmin, tmax] of the ray that lies between the box's two planes on each axis;
// the ray misses once the stretch is empty. An origin inside the box gives distance 0, and on a
// miss `distance` is left unwritten.
bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
  float tmin = -1e30f, tmax = 1e30f;
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const Vector3 lo3 = min(), hi3 = max();
  const float lo[3] = {lo3.x, lo3.y, lo3.z}, hi[3] = {hi3.x, hi3.y, hi3.z};
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these planes never crosses them, so only the origin's position counts, and
    // the division is avoided.
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // The whole stretch lies behind the origin.
  if (tmax < 0) return false;
  if (distance) *distance = tmin < 0 ? 0 : tmin;
  return true;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// A triangle wave: with length 3, t = 2 gives 2, t = 3 gives 3 and t = 4 gives 3 - |4 - 3| = 2.
// Negative t mirrors positive t.
float Mathf::PingPong(float t, float length) {
  if (length <= 0) return 0;
  const float m = std::fmod(std::fabs(t), length * 2);
  return length - std::fabs(m - length);
}

// The tolerance grows with the values, about 0.001 at 1000. The tiny floor is needed because the
// comparison is strict: without it 0 would not equal 0.
bool Mathf::Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.2e-38f * 8);
}

}  // namespace platform

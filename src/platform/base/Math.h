#pragma once
// Vector math of the game world: left-handed, y up, z forward; rotations as unit quaternions,
// Euler angles in degrees applied z first, then x, then y.

#include <cmath>

namespace platform {

/// @brief A 2D vector (screen positions, ranges).
struct Vector2 {
  float x = 0, y = 0;
};

/// @brief A 3D vector or point.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector3&) const = default;

  [[nodiscard]] float sqrMagnitude() const { return x * x + y * y + z * z; }
  [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// @brief This vector scaled to length 1 (zero stays zero).
  [[nodiscard]] Vector3 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  /// @brief Interpolates with `t` clamped to [0, 1].
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  /// @brief Moves `current` towards `target` by at most `maxDelta`.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
  /// @brief Turns `current` towards the direction of `target` by at most `maxRadiansDelta`
  /// (along the great circle between them), and moves its length towards the length of
  /// `target` by at most `maxMagnitudeDelta`.
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta);
};

inline Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

/// @brief A rotation.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  /// @brief The rotation of Euler angles in degrees: z, then x, then y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  /// @brief A rotation of `angleDeg` degrees about `axis`.
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  /// @brief The rotation whose forward is `forward` and whose up is as close to `up` as it can be.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  /// @brief `LookRotation(forward)` with the world's up, in fewer steps: the rotation that faces
  /// `forward` (of any length) with its right axis level. For the many things that turn every
  /// frame (swimming creatures); the same rotation, up to rounding and the quaternion's sign.
  static inline Quaternion LevelLookRotation(Vector3 forward);
  /// @brief Spherical interpolation with `t` clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static float Angle(Quaternion a, Quaternion b);
  /// @brief True when `a` and `b` are the same rotation within a tolerance of about a sixth of
  /// a degree (the engine's rotation equality); `q` and `-q` count as the same.
  static bool Approximately(Quaternion a, Quaternion b);

  /// @brief Euler angles in degrees, each in [0, 360).
  [[nodiscard]] Vector3 eulerAngles() const;
  [[nodiscard]] Quaternion Inverse() const { return {-x, -y, -z, w}; }
  [[nodiscard]] Quaternion Normalized() const;

  Quaternion operator*(Quaternion o) const;
  Vector3 operator*(Vector3 v) const;
  /// @brief Where this rotation turns the forward axis (0, 0, 1): `*this * Vector3::forward()`.
  [[nodiscard]] Vector3 forward() const {
    return {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
  }
};

inline Quaternion Quaternion::LevelLookRotation(Vector3 f) {
  const float flat2 = f.x * f.x + f.z * f.z;
  const float length2 = flat2 + f.y * f.y;
  // Straight up or down (or no direction) leaves the yaw open: the general form settles it.
  if (flat2 <= 1e-10f * length2 || length2 < 1e-20f) return LookRotation(f);
  const float flat = std::sqrt(flat2), length = std::sqrt(length2);
  // A turn by the yaw about y, then by the pitch about x, with each half angle's cosine and sine
  // taken up to a common factor from the direction itself: (1 + cos a, sin a) for the yaw,
  // written as (sin a, 1 - cos a) when facing backwards so that nothing cancels.
  const bool ahead = f.z >= 0;
  const float yc = ahead ? flat + f.z : f.x;
  const float ys = ahead ? f.x : flat - f.z;
  const float pc = length + flat, ps = -f.y;
  const float scale = 1 / std::sqrt((yc * yc + ys * ys) * (pc * pc + ps * ps));
  return {yc * ps * scale, ys * pc * scale, -ys * ps * scale, yc * pc * scale};
}

/// @brief A colour with components from 0 to 1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  /// @brief A colour from 0-255 components.
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

/// @brief A ray with an origin and a unit direction.
struct Ray {
  Vector3 origin;
  Vector3 direction;
  [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// @brief An axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;  ///< half the size
  [[nodiscard]] Vector3 min() const { return center - extents; }
  [[nodiscard]] Vector3 max() const { return center + extents; }
  [[nodiscard]] bool Contains(Vector3 p) const;
  /// @brief Distance along `ray` to where it enters the box, if it meets it.
  [[nodiscard]] bool IntersectRay(const Ray& ray, float* distance) const;
};

/// @brief Small numeric helpers with the game's rounding rules.
struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float InverseLerp(float a, float b, float v) {
    return a == b ? 0 : Clamp01((v - a) / (b - a));
  }
  /// @brief Rounds towards negative infinity.
  static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
  static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
  /// @brief Rounds to the nearest integer, halves to even.
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  static float MoveTowards(float current, float target, float maxDelta);
  static float PingPong(float t, float length);
  /// @brief True when the two values are within a small tolerance of each other.
  static bool Approximately(float a, float b);
};

}  // namespace platform

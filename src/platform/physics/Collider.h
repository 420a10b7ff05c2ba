#pragma once
// The shape of an object for ray casts and touches. A trigger collider reports objects coming
// in and going out; a solid one reports the start of a touch. Either needs a rigid body on at
// least one of the two objects (on the collider's object or a parent) to report anything.
//
// Settings (every collider): "isTrigger" (false), "layer" (0; layer 2 is skipped by ray casts
// unless a caller asks for every layer).

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

class Collider;
class Rigidbody;

/// @brief Where a ray met a collider. The collider pointer is valid this frame only.
struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0;
};

/// @brief A collider's shape in world space, for touch tests. Engine use.
struct WorldShape {
  enum class Kind { Sphere, Box } kind = Kind::Sphere;
  Vector3 center;
  float radius = 0;     // spheres
  Vector3 axis[3];      // boxes: unit axes
  Vector3 halfExtents;  // boxes: half the size along each axis

  /// @brief The world-space box around the shape.
  [[nodiscard]] Bounds bounds() const noexcept;
};

/// @brief The base of the collider shapes.
class Collider : public Component {
 public:
  /// @brief The layer ray casts skip unless asked for every layer.
  static constexpr int kIgnoreRaycastLayer = 2;

  Collider();
  ~Collider() override;

  bool isTrigger = false;
  /// @brief 0 to 31; ray casts filter by a mask of layers.
  int layer = 0;

  /// @brief The world-space box around the shape.
  [[nodiscard]] virtual Bounds bounds() const = 0;
  /// @brief The nearest point where `ray` enters the shape within `maxDistance`. A ray
  /// starting inside the shape does not hit it.
  [[nodiscard]] virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit* hit) const = 0;
  /// @brief The shape in world space now.
  [[nodiscard]] virtual WorldShape worldShape() const = 0;

  /// @brief The rigid body on this object or its nearest parent that has one, or null.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  /// @brief Enabled, on a shown object, and not on its way out: it takes part in physics.
  [[nodiscard]] bool IsLive() const noexcept;

  /// @brief Every collider that exists. Engine use; do not store the reference.
  [[nodiscard]] static const std::vector<Collider*>& All() noexcept;

  void Configure(const Settings& s) override;

 private:
  // The body found last, good while the scenes keep the shape they had then.
  mutable Rigidbody* body_ = nullptr;
  mutable uint64_t bodyShape_ = 0;
  mutable bool bodyKnown_ = false;
};

}  // namespace platform

#pragma once
// Physics-lite: ray casts against every live collider, bodies moved by their velocity each
// fixed step, and touch reports. After each step the pairs that overlap are compared with the
// step before: a new pair involving a trigger sends OnTriggerEnter to both objects (and to a
// parent carrying the rigid body), a pair gone sends OnTriggerExit, and a new solid pair sends
// OnCollisionEnter. A pair is only considered when at least one side has a rigid body
// (kinematic or not) and the two are not parts of the same body. Only enabled components of
// shown objects are told.

#include "platform/base/Math.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace platform {

/// @brief Whether a ray cast meets trigger colliders.
enum class QueryTriggerInteraction { Collide, Ignore };

/// @brief Ray casts and the physics step. Static; state starts fresh with each engine.
class Physics {
 public:
  /// @brief Every layer but the ignore-raycast one.
  static constexpr int kDefaultRaycastLayers = ~(1 << Collider::kIgnoreRaycastLayer);
  static constexpr int kAllLayers = ~0;
  static constexpr float kInfinity = 1e30f;

  /// @brief Added to the velocity of bodies that use gravity, per second.
  static Vector3 gravity;

  /// @brief The nearest hit over every live collider in `layerMask` within `maxDistance`;
  /// false (and `hit` untouched) when nothing is hit.
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, RaycastHit* hit = nullptr,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  /// @brief Engine use: moves the bodies by one step of `dt` and reports touches.
  static void Step(float dt);
  /// @brief The number of pairs overlapping after the last step.
  [[nodiscard]] static size_t contactCount() noexcept;
  /// @brief Engine use: forgets every touch; gravity back to its default.
  static void Reset();
};

/// @brief Runs a physics step after each round of FixedUpdate. Installed in every engine.
class PhysicsSystem : public EngineSystem {
 public:
  /// @brief The one physics system.
  [[nodiscard]] static PhysicsSystem& Instance();
  void OnEngineStart() override { Physics::Reset(); }
  void PhysicsStep() override;
};

}  // namespace platform

#pragma once
// A body moved by the physics steps: each fixed step adds gravity (when used) and the forces
// pushed since the last step to its velocity, then moves it by velocity times the step. A
// kinematic body is moved only by `MovePosition` or its transform. Bodies do not push each
// other; touches are reported, not resolved. After each move the velocity loses to `drag` as a
// damped body does (it is divided by 1 + drag × step), so a body left alone slows to a stop
// instead of gliding on for ever; a velocity set just before the step is moved by in full.
//
// Settings: "velocity" ([0, 0, 0]), "mass" (1), "drag" (0), "isKinematic" (false),
// "useGravity" (false).

#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief How `AddForce` treats its vector.
enum class ForceMode {
  Force,          ///< mass-dependent push spread over the next step
  Acceleration,   ///< mass-independent push spread over the next step
  Impulse,        ///< mass-dependent change of velocity, at once
  VelocityChange  ///< change of velocity, at once
};

/// @brief A body with a velocity.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  Vector3 velocity;
  float mass = 1;
  /// @brief How fast the velocity dies away, per second; 0 keeps it.
  float drag = 0;
  bool isKinematic = false;
  bool useGravity = false;

  /// @brief Pushes the body (see `ForceMode`).
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// @brief Moves the body to `position` at the next physics step.
  void MovePosition(Vector3 position);
  /// @brief The body's world position.
  [[nodiscard]] Vector3 position() const;

  /// @brief Engine use: one physics step of `dt` seconds.
  void Step(float dt, Vector3 gravity);

  /// @brief Every rigid body that exists. Engine use; do not store the reference.
  [[nodiscard]] static const std::vector<Rigidbody*>& All() noexcept;

  void Configure(const Settings& s) override;

 private:
  Vector3 acceleration_;  // pushed since the last step
  Vector3 moveTarget_;
  bool hasMoveTarget_ = false;
};

}  // namespace platform

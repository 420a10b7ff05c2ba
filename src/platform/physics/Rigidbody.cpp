/*
 * Moves bodies by their velocity and keeps one shared list of them. Lasting pushes and move
 * targets are only stored until Step uses them up, so pushes between two steps add up while a
 * later move target replaces an earlier one. The constructor and destructor keep the list in line
 * with the bodies that exist, enabled or not.
 */
#include "platform/physics/Rigidbody.h"
#include "platform/core/ComponentRegistry.h"

#include <algorithm>

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(Rigidbody);
namespace {

std::vector<Rigidbody*>& Registry() {
  static std::vector<Rigidbody*> all;
  return all;
}

}  // namespace

Rigidbody::Rigidbody() {
  Registry().push_back(this);
}

Rigidbody::~Rigidbody() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Rigidbody*>& Rigidbody::All() noexcept {
  return Registry();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // A massless body would fly off to infinity; treat it as weighing 1.
  const float m = mass > 0 ? mass : 1;
  switch (mode) {
    case ForceMode::Force:
      acceleration_ += force / m;
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      break;
    case ForceMode::Impulse:
      velocity += force / m;
      break;
    case ForceMode::VelocityChange:
      velocity += force;
      break;
  }
}

void Rigidbody::MovePosition(Vector3 position) {
  moveTarget_ = position;
  hasMoveTarget_ = true;
}

Vector3 Rigidbody::position() const {
  return transform().position();
}

void Rigidbody::Step(float dt, Vector3 gravity) {
  if (hasMoveTarget_) {
    transform().SetPosition(moveTarget_);
    hasMoveTarget_ = false;
  }
  // Pushes on a kinematic body are dropped here, or they would burst out once it stops being
  // kinematic.
  if (isKinematic) {
    acceleration_ = {};
    return;
  }
  Vector3 a = acceleration_;
  if (useGravity) a += gravity;
  acceleration_ = {};
  // Velocity changes before the move: from rest, a = -9.81 and dt = 0.02 give -0.1962, then a move
  // of -0.003924.
  velocity += a * dt;
  if (velocity.sqrMagnitude() > 0) transform().Translate(velocity * dt);
  // Dividing cannot reverse the velocity, however large drag * dt grows.
  if (drag > 0) velocity = velocity / (1 + drag * dt);
}

void Rigidbody::Configure(const Settings& s) {
  velocity = s.Vec3("velocity", velocity);
  mass = s.Float("mass", mass);
  if (mass <= 0) {
    s.Problem("mass", "should be above 0");
    mass = 1;
  }
  drag = s.Float("drag", drag);
  if (drag < 0) {
    s.Problem("drag", "should be 0 or more");
    drag = 0;
  }
  isKinematic = s.Bool("isKinematic", isKinematic);
  useGravity = s.Bool("useGravity", useGravity);
}

}  // namespace platform

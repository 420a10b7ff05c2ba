/*
 * Moves a creature towards a target and turns it, one small step per frame, with Start, arrival
 * and collisions all getting new targets from PickTarget. Update moves first, turns second and
 * tests arrival last, so the arrival test sees this frame's position. waitingToTurn holds the
 * moving step back: Start raises it, and a turning step that changes nothing or a collision lowers
 * it, after which nothing here raises it again.
 */
#include "motion/BasicMovement.h"

#include "platform/base/Clock.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

using platform::Quaternion;
using platform::Random;
using platform::Vector3;

REEFSCOPE_COMPONENT(BasicMovement);

void BasicMovement::Configure(const platform::Settings& s) {
  movementSpeed = s.Float("movementSpeed", movementSpeed);
  turnSpeed = s.Float("turnSpeed", turnSpeed);
  rangeOfTravel = s.Float("rangeOfTravel", rangeOfTravel);
  turnWhileMoving = s.Bool("turnWhileMoving", turnWhileMoving);
  ignoreY = s.Bool("ignoreY", ignoreY);
  showPathToTravel = s.Bool("showPathToTravel", showPathToTravel);
}

void BasicMovement::Start() {
  originalLocation = transform().position();
  PickTarget();
  waitingToTurn = true;
}

void BasicMovement::Update() {
  const float dt = platform::Time::deltaTime();
  platform::Transform& t = transform();
  if (!waitingToTurn)
    t.SetPosition(Vector3::MoveTowards(t.position(), targetLocation, movementSpeed * dt));

  // Facing the target is detected by the turn running out: once RotateTowards has nothing left to
  // turn, the new rotation matches this copy.
  const Quaternion before = t.rotation();
  const Vector3 facing =
      Vector3::RotateTowards(t.forward(), targetLocation - t.position(), turnSpeed * dt, 0);
  if (facing.sqrMagnitude() > 1e-12f) t.SetRotation(Quaternion::LookRotation(facing));
  // A frame without game time (the pause menu) turns nothing, which is not facing the target.
  if (waitingToTurn && dt > 0 && Quaternion::Approximately(t.rotation(), before))
    waitingToTurn = false;

  Vector3 away = targetLocation - t.position();
  if (ignoreY) away.y = 0;
  if (away.magnitude() <= ARRIVAL_DISTANCE) PickTarget();
}

void BasicMovement::OnCollisionEnter(platform::Collider& other) {
  if (other.gameObject().name() == TERRAIN_NAME) return;
  PickTarget();
  waitingToTurn = false;
}

void BasicMovement::PickTarget() {
  // Drawn in the order x, height, z.
  const float x =
      Random::Range(originalLocation.x - rangeOfTravel, originalLocation.x + rangeOfTravel);
  // With ignoreY no random number is drawn here, so a target uses two draws, not three; otherwise
  // this is a world height, not an offset from the start.
  const float y = ignoreY ? transform().position().y : Random::Range(0.0f, 3.0f);
  const float z =
      Random::Range(originalLocation.z - rangeOfTravel, originalLocation.z + rangeOfTravel);
  targetLocation = {x, y, z};
}

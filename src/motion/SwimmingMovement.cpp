#include "motion/SwimmingMovement.h"

#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

using platform::Mathf;
using platform::Vector3;

REEFSCOPE_COMPONENT(SwimmingMovement);

namespace {

// Raises `value` to `least`, adding `setting` to the list of those raised when it had to.
void Raise(float& value, float least, const char* setting, std::string& raised) {
  if (!(value < least)) return;
  value = least;
  if (raised.find(setting) != std::string::npos) return;
  if (!raised.empty()) raised += ", ";
  raised += setting;
}

}  // namespace

const SwimTargetVolume* SwimmingMovement::CurrentTargetVolume() const noexcept {
  if (currentTargetVolume < 0 || currentTargetVolume >= TargetVolumeCount()) return nullptr;
  return &targetVolumes[static_cast<size_t>(currentTargetVolume)];
}

std::string SwimmingMovement::Validate() {
  std::string raised;
  Raise(targetVolumeDuration.x, 3, "targetVolumeDuration", raised);
  Raise(targetVolumeDuration.y, 3, "targetVolumeDuration", raised);
  Raise(targetDistanceThreshold, 0.05f, "targetDistanceThreshold", raised);
  Raise(minTargetDistance, 0, "minTargetDistance", raised);
  Raise(turnLerpSpeed, 0, "turnLerpSpeed", raised);
  for (SwimTargetVolume& v : targetVolumes) {
    Raise(v.limitingBoundsExtents.x, 0, "limitingBoundsExtents", raised);
    Raise(v.limitingBoundsExtents.y, 0, "limitingBoundsExtents", raised);
    Raise(v.limitingBoundsExtents.z, 0, "limitingBoundsExtents", raised);
  }
  if (!targetVolumes.empty() && !targetVolumes.front().Owner())
    for (SwimTargetVolume& v : targetVolumes) v.SetOwner(*this);
  return raised;
}

void SwimmingMovement::Configure(const platform::Settings& s) {
  swimPlaybackMultiplier = s.Float("swimPlaybackMultiplier", swimPlaybackMultiplier);
  movementSpeed = s.Float("movementSpeed", movementSpeed);
  turnLerpSpeed = s.Float("turnLerpSpeed", turnLerpSpeed);
  targetVolumeDuration = s.Vec2("targetVolumeDuration", targetVolumeDuration);
  currentTargetVolume = s.Int("currentTargetVolume", currentTargetVolume);
  targetDistanceThreshold = s.Float("targetDistanceThreshold", targetDistanceThreshold);
  minTargetDistance = s.Float("minTargetDistance", minTargetDistance);
  flipForward = s.Bool("flipForward", flipForward);
  showPathToTravel = s.Bool("showPathToTravel", showPathToTravel);
  if (s.Has("targetVolumes")) {
    const platform::Json& list = s.json()["targetVolumes"];
    if (!list.is_array()) s.Problem("targetVolumes", "should be a list of volumes");
    targetVolumes.clear();
    for (const platform::Json& entry : list.is_array() ? list : platform::Json::array()) {
      // Each volume reads like settings of its own, so mistakes name the file and object.
      const platform::Settings v(entry, s.owner(), s.owner().sourceFile());
      SwimTargetVolume volume;
      volume.worldOffset = v.Vec3("worldOffset", volume.worldOffset);
      volume.range = v.Float("range", volume.range);
      volume.limitingBoundsExtents = v.Vec3("limitingBoundsExtents", volume.limitingBoundsExtents);
      targetVolumes.push_back(volume);
    }
  }
  if (const std::string raised = Validate(); !raised.empty())
    platform::Log::Warning(s.owner().sourceFile() + ": object '" + s.owner().Path() +
                           "': SwimmingMovement raised " + raised + " to the least it allows");
}

void SwimmingMovement::Awake() {
  for (SwimTargetVolume& v : targetVolumes) v.SetOwner(*this);
}

void SwimmingMovement::Start() {
  animator = GetComponentInChildren<platform::Animator>();
  if (!animator)
    platform::Log::Warning(name() + "'s SwimmingMovement Component was unable to find an " +
                           "Animator!");
  swimSpeedId = platform::Animator::StringToHash(SWIM_SPEED_PARAMETER);
  spawnPoint = transform().position();
  ChangeTarget();
  nextTargetVolumeTime = platform::Time::time() + DrawVolumeDuration();
}

void SwimmingMovement::Update() {
  // Many creatures swim at once: this step is kept to a few roots and no allocation, and a
  // creature at the top of the scene reads and writes its place without walking parents.
  const float dt = platform::Time::deltaTime();
  platform::SceneObject& self = gameObject();  // its transform without a call
  platform::Transform& t = self.transform();
  const bool atTop = self.parent() == nullptr;
  // Under a school, the school's own turn is found once and serves both ways.
  const platform::Transform* school = atTop ? nullptr : &self.parent()->transform();
  const platform::Quaternion schoolTurn =
      atTop ? platform::Quaternion::identity() : school->rotation();
  const Vector3 position = atTop ? t.localPosition : school->TransformPoint(t.localPosition);
  const platform::Quaternion rotation = atTop ? t.localRotation : schoolTurn * t.localRotation;

  const Vector3 offset = targetPos - position;
  const float distance2 = offset.sqrMagnitude();
  const Vector3 facing = flipForward ? -rotation.forward() : rotation.forward();
  // A straight blend, not renormalised: the creature slows while it turns.
  const float blend = Mathf::Clamp01(turnLerpSpeed * dt);
  Vector3 heading = facing * (1 - blend);
  // The turn needs only the heading's direction: taken as the heading times the distance, it
  // waits for no division, which is the slow part of a creature's step.
  Vector3 aim = heading;
  if (distance2 > 1e-10f) {
    const float distance = std::sqrt(distance2);
    aim = heading * distance + offset * blend;
    heading += offset * (blend / distance);
  }
  const Vector3 moved = position + heading * (movementSpeed * dt);
  if (heading.sqrMagnitude() > 1e-12f) {
    const auto turned = platform::Quaternion::LevelLookRotation(flipForward ? -aim : aim);
    t.localRotation = atTop ? turned : schoolTurn.Inverse() * turned;
  }
  t.localPosition = atTop ? moved : school->InverseTransformPoint(moved);

  if (platform::Animator* a = animator.get())
    a->SetFloat(swimSpeedId, movementSpeed * swimPlaybackMultiplier);
  if ((moved - targetPos).sqrMagnitude() <= targetDistanceThreshold * targetDistanceThreshold)
    ChangeTarget();
  if (platform::Time::time() >= nextTargetVolumeTime) NextTargetVolume();
}

void SwimmingMovement::OnCollisionEnter(platform::Collider& other) {
  if (other.gameObject().name() == TERRAIN_NAME) ChangeTarget();
}

void SwimmingMovement::ChangeTarget() {
  const SwimTargetVolume* volume = CurrentTargetVolume();
  if (!volume) {
    platform::Log::Warning(
        name() +
        " was unable to pick a target position from a target swimming volume:\nThe index was "
        "invalid,or there were no target volumes set.\ncurrentTargetVolume = " +
        std::to_string(currentTargetVolume) +
        ", targetVolumes.Count = " + std::to_string(targetVolumes.size()));
    return;
  }
  targetPos = volume->GetPoint(transform().position(), minTargetDistance);
}

void SwimmingMovement::NextTargetVolume() {
  // Added to the time it was due, so a late frame does not push the whole schedule back.
  nextTargetVolumeTime += DrawVolumeDuration();
  if (++currentTargetVolume >= TargetVolumeCount()) currentTargetVolume = 0;
}

float SwimmingMovement::DrawVolumeDuration() const {
  return platform::Random::Range(targetVolumeDuration.x, targetVolumeDuration.y);
}

#pragma once
// A free-swimming creature: it swims towards a random point of its current target volume,
// turning smoothly, takes a new point when it gets there or bumps into the sea floor (a
// collider on an object named "Terrain"), and every 25 to 40 seconds moves on to its next
// volume, in list order and round again. Volumes are anchored where the creature is placed.
// While turning it slows down: its heading is a straight blend of where it faces and where it
// wants to go, not a unit vector. Paused game time stands it still.
//
// Settings: "swimPlaybackMultiplier" (1), "movementSpeed" (2.5), "turnLerpSpeed" (0.2),
// "targetVolumeDuration" ([25, 40] seconds), "targetVolumes" (a list, see SwimTargetVolume),
// "currentTargetVolume" (0), "targetDistanceThreshold" (0.5), "minTargetDistance" (5),
// "flipForward" (false: the model faces its swimming direction), "showPathToTravel" (true).
// Values below their least sensible setting are raised on loading, with a warning naming the
// object: durations to 3 s, the threshold to 0.05, distances, turning and extents to 0.
//
// An animator on the creature (or its model below it) gets "Swim Speed" every frame.

#include <cstdint>
#include <string>
#include <vector>

#include "motion/SwimTargetVolume.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
}  // namespace platform

/// @brief Swims a creature around its target volumes.
class SwimmingMovement : public platform::Component {
 public:
  /// @brief Name of the animator parameter that receives the swimming speed.
  static constexpr const char* SWIM_SPEED_PARAMETER = "Swim Speed";
  /// @brief Name of the sea floor's object: bumping into it makes the creature turn away.
  static constexpr const char* TERRAIN_NAME = "Terrain";

  float swimPlaybackMultiplier = 1;                ///< swim speed to animation speed
  float movementSpeed = 2.5f;                      ///< world units per second
  float turnLerpSpeed = 0.2f;                      ///< heading blend per second
  platform::Vector2 targetVolumeDuration{25, 40};  ///< seconds per volume, min and max
  std::vector<SwimTargetVolume> targetVolumes;     ///< visited in order, cyclically
  int32_t currentTargetVolume = 0;                 ///< index of the volume in use
  float targetDistanceThreshold = 0.5f;            ///< distance at which a target is reached
  float minTargetDistance = 5;                     ///< a new target lies at least this far
  bool flipForward = false;                        ///< the model faces backwards
  bool showPathToTravel = true;                    ///< editing tools draw the way; no effect

  /// @brief The volume in use, or null when the index lies outside the list (non-owning).
  [[nodiscard]] const SwimTargetVolume* CurrentTargetVolume() const noexcept;
  [[nodiscard]] int TargetVolumeCount() const noexcept {
    return static_cast<int>(targetVolumes.size());
  }
  /// @brief One volume; throws std::out_of_range outside the list.
  [[nodiscard]] const SwimTargetVolume& GetTargetVolume(int index) const {
    return targetVolumes.at(static_cast<size_t>(index));
  }
  /// @brief The point being swum to.
  [[nodiscard]] platform::Vector3 TargetPosition() const noexcept { return targetPos; }
  /// @brief Where the creature was at its first update.
  [[nodiscard]] platform::Vector3 SpawnPoint() const noexcept { return spawnPoint; }
  /// @brief Game time at which the next volume is taken.
  [[nodiscard]] float NextTargetVolumeTime() const noexcept { return nextTargetVolumeTime; }

  /// @brief Raises settings below their least sensible values (and anchors volumes that have no
  /// owner yet); the names of the settings raised, separated by commas, or "" when none was.
  std::string Validate();

  void Configure(const platform::Settings& s) override;
  /// @brief Anchors every volume at the creature's position.
  void Awake() override;
  /// @brief Finds the animator, takes the first target and schedules the next volume.
  void Start() override;
  /// @brief Turns, swims, and picks the next target or volume when due.
  void Update() override;
  /// @brief Bumping into the sea floor makes the creature pick another target.
  void OnCollisionEnter(platform::Collider& other) override;

 private:
  void ChangeTarget();
  void NextTargetVolume();
  [[nodiscard]] float DrawVolumeDuration() const;

  platform::Vector3 spawnPoint;
  platform::Vector3 targetPos;
  platform::Ref<platform::Animator> animator;
  int32_t swimSpeedId = 0;
  float nextTargetVolumeTime = 0;
};

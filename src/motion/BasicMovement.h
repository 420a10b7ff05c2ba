#pragma once
// A slow bottom-dweller (a cone snail, a sea star) that wanders near where it started: it turns
// on the spot until it faces a random point in the square of half-width `rangeOfTravel` around
// its start, then creeps there while still turning, and picks another point on arrival. Bumping
// into anything but the sea floor (an object named "Terrain") makes it pick a new point at once
// and creep towards it without waiting to face it.
//
// Settings: "movementSpeed" (0.025 units per second), "turnSpeed" (3 radians per second),
// "rangeOfTravel" (10), "turnWhileMoving" (true, not consulted), "ignoreY" (true: targets at
// the creature's own height, distances measured level), "showPathToTravel" (false).

#include "platform/base/Math.h"
#include "platform/core/Component.h"

/// @brief Wanders a creature slowly around its starting point.
class BasicMovement : public platform::Component {
 public:
  /// @brief Name of the sea floor's object, which the creature creeps on without turning away.
  static constexpr const char* TERRAIN_NAME = "Terrain";
  /// @brief Distance at which a target counts as reached.
  static constexpr float ARRIVAL_DISTANCE = 0.25f;

  float movementSpeed = 0.025f;        ///< creeping speed, world units per second
  float turnSpeed = 3;                 ///< turning speed, radians per second
  float rangeOfTravel = 10;            ///< half-width of the square targets are picked in
  bool turnWhileMoving = true;         ///< kept for scene data; the movement does not read it
  bool ignoreY = true;                 ///< keep the current height, measure distance level
  bool showPathToTravel = false;       ///< editing tools draw the way; no effect on play
  platform::Vector3 originalLocation;  ///< position at the first update
  platform::Vector3 targetLocation;    ///< the point being crept to
  bool waitingToTurn = true;           ///< turning on the spot until facing the first target

  void Configure(const platform::Settings& s) override;
  /// @brief Remembers the start and picks the first target.
  void Start() override;
  /// @brief Creeps (once facing the target), turns, and picks a new target on arrival.
  void Update() override;
  /// @brief Anything but the sea floor sends the creature elsewhere at once.
  void OnCollisionEnter(platform::Collider& other) override;

 private:
  void PickTarget();
};

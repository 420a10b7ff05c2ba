#pragma once
// One region of water a swimming creature wanders in: points are drawn in a sphere of `range`
// around the volume's anchor (the creature's place when it was created), then clamped into a
// box of half-size `limitingBoundsExtents` around the same anchor, so a fish stays near the
// reef it was put on. A plain record, kept in its creature's list of volumes.
//
// Scene settings of one entry of "targetVolumes": "worldOffset" ([0, 0, 0]), "range" (15),
// "limitingBoundsExtents" ([8, 1, 8]).

#include "platform/base/Math.h"
#include "platform/core/Object.h"

class SwimmingMovement;

/// @brief A volume of water that a creature picks swimming targets in.
class SwimTargetVolume {
 public:
  /// @brief The most re-draws made when a point lies too close to the creature.
  static constexpr float MaxIterations = 4;

  /// @brief Offset of the drawn volume from its anchor; only the volume's outline uses it.
  platform::Vector3 worldOffset;
  /// @brief Radius of the sphere that points are drawn in.
  float range = 15;
  /// @brief Half-size per axis of the box that points are clamped into; 0 or more per axis.
  platform::Vector3 limitingBoundsExtents{8, 1, 8};
  /// @brief The anchor: the owning creature's position when it was created.
  platform::Vector3 initialPosition;
  /// @brief The creature whose volume this is (non-owning).
  platform::Ref<SwimmingMovement> owner;

  [[nodiscard]] platform::Vector3 WorldOffset() const noexcept { return worldOffset; }
  void SetWorldOffset(platform::Vector3 value) noexcept { worldOffset = value; }
  [[nodiscard]] float Range() const noexcept { return range; }
  [[nodiscard]] platform::Vector3 LimitingBoundsExtents() const noexcept {
    return limitingBoundsExtents;
  }
  /// @brief Where the volume's outline is drawn: the anchor plus `worldOffset`.
  [[nodiscard]] platform::Vector3 WorldCenter() const noexcept {
    return initialPosition + worldOffset;
  }
  [[nodiscard]] platform::Vector3 InitialPosition() const noexcept { return initialPosition; }
  /// @brief The owning creature, or null (non-owning).
  [[nodiscard]] SwimmingMovement* Owner() const noexcept { return owner.get(); }

  /// @brief Makes `newOwner` the owner and anchors the volume at its current position.
  void SetOwner(SwimmingMovement& newOwner);

  /// @brief A random point: the anchor plus a radius drawn in [0, `range`] times a random unit
  /// direction, each axis then clamped to the anchor ± its extent. Points crowd towards the
  /// anchor, since the radius is drawn evenly rather than the volume filled evenly.
  [[nodiscard]] platform::Vector3 GetPoint() const;
  /// @brief A point at least `minDistanceAway` from `currentPosition` where one is drawn
  /// within five tries; the fifth is taken whatever its distance.
  [[nodiscard]] platform::Vector3 GetPoint(platform::Vector3 currentPosition,
                                           float minDistanceAway) const;
};

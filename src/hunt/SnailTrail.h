#pragma once
// The snail's trail: a line just above the sea floor (height 0.1) along a smooth curve through
// the waypoints, which the student can follow to the cone snails. It is laid once, when the
// scene starts: `smoothness` points, point i at i / smoothness along the curve, so the line
// stops one step short of the curve's end.
//
// Settings: "lineRenderer" (the object whose LineRenderer draws the trail; this object when
// absent), "waypointContainer" (the object whose descendants are the waypoints, in hierarchy
// order), "smoothness" (60).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class LineRenderer;
class SceneObject;
}  // namespace platform

namespace HuntingActivity {

/// @brief Lays a line through the trail's waypoints.
class SnailTrail : public platform::Component {
 public:
  /// @brief The height of the trail, just above the sea floor.
  static constexpr float TRAIL_HEIGHT = 0.1f;

  platform::Ref<platform::LineRenderer> lineRenderer;      ///< the line drawn (non-owning)
  platform::Ref<platform::SceneObject> waypointContainer;  ///< parent of the waypoints
  int smoothness = 60;                                     ///< the number of points of the line

  void Configure(const platform::Settings& s) override;
  /// @brief Lays the line.
  void Awake() override;
};

}  // namespace HuntingActivity

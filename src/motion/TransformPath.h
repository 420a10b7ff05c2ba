#pragma once
// Marks a scene node whose children are waypoints (the snail trail's), so that editing tools
// can draw each child as a small orange cube. It does nothing while the game runs.
//
// No settings.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

/// @brief A node whose children are the waypoints of a path.
class TransformPath : public platform::Component {
 public:
  /// @brief The colour editing tools draw the waypoints in.
  static constexpr platform::Color WAYPOINT_COLOR{1, 0.7f, 0, 1};
  /// @brief The edge length of the cube drawn at each waypoint.
  static constexpr float WAYPOINT_SIZE = 0.07f;
};

#pragma once
// Smooth curves through waypoints (the hunt's snail trail along the sea floor): a uniform
// Catmull-Rom spline that runs from the second point (time 0) to the second-to-last (time 1),
// through every point between them; the first and last points only bend its ends.

#include <span>

#include "platform/base/Math.h"

/// @brief Operations on lists of waypoints; no state.
class BezierCurveHelper {
 public:
  /// @brief The point of the curve through `points` at `time` in [0, 1]; (0, 0, 0) without
  /// points. Indices past either end take the end point, so three points give the second one
  /// at every time.
  [[nodiscard]] static platform::Vector3 GetPositionAtTime(
      std::span<const platform::Vector3> points, float time);
};

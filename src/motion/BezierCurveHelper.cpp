/*
 * Maps a time to one span of the curve and blends the four points around it with cubic weights.
 */
#include "motion/BezierCurveHelper.h"

#include <algorithm>
#include <cmath>

using platform::Vector3;

Vector3 BezierCurveHelper::GetPositionAtTime(std::span<const Vector3> points, float time) {
  if (points.empty()) return Vector3::zero();
  const int n = static_cast<int>(points.size());
  const int segments = n - 3;
  const float along = static_cast<float>(segments) * time;
  // The cap makes time 1 the end of the last span: with five points, time 0.75 gives i 1 and u
  // 0.5, and time 1 gives i 1 and u 1.
  const int i = std::min(static_cast<int>(std::floor(along)), segments - 1);
  const float u = along - static_cast<float>(i);
  auto at = [&](int index) { return points[static_cast<size_t>(std::clamp(index, 0, n - 1))]; };
  const Vector3 p0 = at(i), p1 = at(i + 1), p2 = at(i + 2), p3 = at(i + 3);
  const float u2 = u * u, u3 = u2 * u;
  return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 +
          (-p0 + p1 * 3 - p2 * 3 + p3) * u3) *
         0.5f;
}

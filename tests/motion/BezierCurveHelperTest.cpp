// The smooth curve through waypoints that the snail trail is drawn along.
#include "motion/BezierCurveHelper.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ExpectNear.h"

using platform::Vector3;

namespace {

using testsupport::ExpectNear;

// The outer points only shape the bend, and the curve passes through the inner ones. Four points
// therefore give a single segment, from four[1] at time 0 to four[2] at time 1.
TEST(BezierCurveHelper, RunsFromTheSecondPointToTheSecondToLast) {
  const std::vector<Vector3> four = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {4, 1, 3}};
  ExpectNear(BezierCurveHelper::GetPositionAtTime(four, 0), four[1]);
  ExpectNear(BezierCurveHelper::GetPositionAtTime(four, 1), four[2]);
  // The Catmull-Rom midpoint: (−P0 + 9 P1 + 9 P2 − P3) / 16.
  ExpectNear(BezierCurveHelper::GetPositionAtTime(four, 0.5f),
             (-four[0] + four[1] * 9 + four[2] * 9 - four[3]) / 16);

  // Six points make three segments that share the time evenly, so k / 3 falls on a joint: k = 0
  // gives six[1] and k = 3 gives six[4].
  const std::vector<Vector3> six = {{0, 0, 0}, {1, 0, 1}, {2, 0, 3},
                                    {3, 0, 2}, {4, 0, 5}, {6, 0, 6}};
  for (int k = 0; k <= 3; ++k)
    ExpectNear(BezierCurveHelper::GetPositionAtTime(six, k / 3.0f), six[k + 1]);
}

// With three points no full segment is left, so the time has no effect. An empty list gives the
// zero vector.
TEST(BezierCurveHelper, ShortListsClampTheirIndices) {
  const std::vector<Vector3> three = {{0, 0, 0}, {5, 2, 1}, {9, 9, 9}};
  for (float t : {0.0f, 0.3f, 1.0f})
    ExpectNear(BezierCurveHelper::GetPositionAtTime(three, t), three[1]);
  const std::vector<Vector3> one = {{3, 4, 5}};
  ExpectNear(BezierCurveHelper::GetPositionAtTime(one, 0.7f), one[0]);
  ExpectNear(BezierCurveHelper::GetPositionAtTime({}, 0.5f), {0, 0, 0});
}

}  // namespace

#pragma once
// Comparing positions and directions coordinate by coordinate, for float arithmetic that is
// right only to within rounding.

#include <gtest/gtest.h>

#include "platform/base/Math.h"

namespace testsupport {

/// @brief Expects each coordinate of `actual` within `tolerance` of `expected`'s.
inline void ExpectNear(platform::Vector3 actual, platform::Vector3 expected,
                       float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace testsupport

// The vector helpers creatures steer by: turning a direction a limited angle towards another,
// the rotation equality that tells when a turn is done, and random directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/Math.h"
#include "support/ExpectNear.h"

using namespace platform;

namespace {

using testsupport::ExpectNear;

// The dot product of two unit vectors can round to just beyond 1 or -1, where acos gives NaN, so
// it is clamped first. The angle is in radians, from 0 to pi, and carries no sign.
float AngleBetween(Vector3 a, Vector3 b) {
  return std::acos(std::clamp(Vector3::Dot(a.normalized(), b.normalized()), -1.0f, 1.0f));
}

TEST(RotateTowards, TurnsAtMostTheGivenAngleAndArrivesExactly) {
  const Vector3 ahead{0, 0, 1}, right{4, 0, 0};
  const Vector3 step = Vector3::RotateTowards(ahead, right, 0.25f, 0);
  EXPECT_NEAR(AngleBetween(ahead, step), 0.25f, 1e-5f);
  // The directions start pi/2 apart, so a turn of 0.25 along the shortest arc must leave exactly
  // pi/2 - 0.25.
  EXPECT_NEAR(AngleBetween(step, right), Mathf::PI / 2 - 0.25f, 1e-5f);
  EXPECT_NEAR(step.magnitude(), 1.0f, 1e-6f) << "no length change asked for";
  EXPECT_NEAR(step.y, 0.0f, 1e-6f) << "stays in the plane of the turn";
  // 2 radians is more than the pi/2 (about 1.57) between them, so the turn stops at the target's
  // direction instead of passing it, and the length stays 1.
  ExpectNear(Vector3::RotateTowards(ahead, right, 2.0f, 0), {1, 0, 0});
  // The length follows the target's by at most its own step.
  EXPECT_NEAR(Vector3::RotateTowards(ahead, right, 2.0f, 0.5f).magnitude(), 1.5f, 1e-5f);
  // A length step of 9 would take 1 to 10, but the length stops at the target's 4.
  EXPECT_NEAR(Vector3::RotateTowards(ahead, right, 2.0f, 9.0f).magnitude(), 4.0f, 1e-5f);
}

TEST(RotateTowards, OppositeDirectionsTurnLevel) {
  // Opposite directions lie in no single plane, so the turn could go any way round; it has to pick
  // the horizontal one.
  const Vector3 step = Vector3::RotateTowards({0, 0, 1}, {0, 0, -1}, 0.5f, 0);
  EXPECT_NEAR(AngleBetween({0, 0, 1}, step), 0.5f, 1e-5f);
  EXPECT_NEAR(step.y, 0.0f, 1e-6f);
  // A zero vector has no direction to turn from: the result points straight at the target, and its
  // length grows from 0 by the step of 0.5.
  ExpectNear(Vector3::RotateTowards({0, 0, 0}, {0, 0, 2}, 1.0f, 0.5f), {0, 0, 0.5f});
}

TEST(QuaternionApproximately, ToleratesRoundingButNotATurn) {
  const Quaternion q = Quaternion::Euler(10, 70, 0);
  EXPECT_TRUE(Quaternion::Approximately(q, q));
  EXPECT_TRUE(Quaternion::Approximately(q, {-q.x, -q.y, -q.z, -q.w})) << "the same rotation";
  // The tolerance has to lie between these two cases: 0.05 degrees of yaw counts as equal, 1
  // degree doesn't.
  EXPECT_TRUE(Quaternion::Approximately(q, Quaternion::Euler(10, 70.05f, 0)));
  EXPECT_FALSE(Quaternion::Approximately(q, Quaternion::Euler(10, 71, 0)));
}

TEST(LevelLookRotation, IsTheLookRotationWithTheWorldsUp) {
  // The list includes directions straight up, nearly straight down and nearly straight back, where
  // a look rotation built from the world's up is hardest to settle.
  const Vector3 directions[] = {{0, 0, 1},     {0, 0, -1},     {1, 0, 0}, {-3, 0.5f, -0.01f},
                                {0.2f, -4, 1}, {1e-4f, 0, -1}, {2, 2, 2}, {-0.3f, 0.9f, 0.1f},
                                {0, 5, 0},     {0.001f, -1, 0}};
  for (const Vector3 d : directions) {
    SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
    const Quaternion level = Quaternion::LevelLookRotation(d);
    EXPECT_TRUE(Quaternion::Approximately(level, Quaternion::LookRotation(d)));
    ExpectNear(level.forward(), d.normalized());
    ExpectNear(level.forward(), level * Vector3::forward());
    EXPECT_NEAR((level * Vector3::right()).y, 0.0f, 1e-5f) << "no roll";
  }
}

TEST(RandomOnUnitSphere, DrawsHeightThenAngleAndCoversTheSphereEvenly) {
  // Each draw takes two floats: z from -1 to 1, then an angle in radians from x towards y. At z =
  // 1 the circle has shrunk to a point, so the 0.3 makes no difference.
  Random::QueueFloats({0, 0, 1, 0.3f, 0, Mathf::PI / 2});
  ExpectNear(Random::OnUnitSphere(), {1, 0, 0});
  ExpectNear(Random::OnUnitSphere(), {0, 0, 1});
  ExpectNear(Random::OnUnitSphere(), {0, 1, 0});

  Random::Seed(7);
  Vector3 sum;
  int above = 0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const Vector3 u = Random::OnUnitSphere();
    ASSERT_NEAR(u.magnitude(), 1.0f, 1e-5f);
    sum += u;
    above += u.y > 0;
  }
  // For an even spread the mean of 20000 draws strays by about 0.004 per axis, so 0.03 leaves
  // ample room while still catching a lopsided one.
  ExpectNear(sum / kDraws, {0, 0, 0}, 0.03f);
  EXPECT_NEAR(static_cast<float>(above) / kDraws, 0.5f, 0.02f);
}

}  // namespace

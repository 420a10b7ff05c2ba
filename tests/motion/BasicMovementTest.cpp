// Slow wandering: turning on the spot before creeping, bumping into things, and where targets
// are picked.
#include "motion/BasicMovement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

constexpr float kStep = 0.125f;

class BasicMovementTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::Seed(5); }
  void TearDown() override { Random::ClearQueues(); }

  // A snail at `at` facing +z.
  static BasicMovement& Snail(Vector3 at) {
    auto& snail = SceneObject::Create("Cone Snail");
    snail.transform().localPosition = at;
    return snail.AddComponent<BasicMovement>();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kStep) engine.Tick(kStep);
  }

  Engine engine;
};

TEST_F(BasicMovementTest, TurnsOnTheSpotUntilItFacesTheTargetThenCreeps) {
  BasicMovement& snail = Snail({1, -12, 2});
  Random::QueueFloats({11, 2});  // x, then z: the first target is 10 to the right
  engine.Tick(0);
  EXPECT_EQ(snail.targetLocation, (Vector3{11, -12, 2})) << "at its own height";
  int turning = 0;
  while (snail.waitingToTurn && turning < 20) {
    engine.Tick(kStep);
    ++turning;
    if (snail.waitingToTurn) {
      ASSERT_EQ(snail.transform().position(), (Vector3{1, -12, 2}));
    }
  }
  // A quarter turn at 3 radians per second takes five frames of an eighth of a second, and one
  // more sees the rotation stand still.
  EXPECT_EQ(turning, 6);
  EXPECT_NEAR(snail.transform().forward().x, 1.0f, 1e-5f);
  Run(40);
  EXPECT_NEAR(snail.transform().position().x, 1 + 0.025f * 40, 1e-3f) << "a metre in 40 s";
  EXPECT_NEAR(snail.transform().position().z, 2.0f, 1e-4f);
}

TEST_F(BasicMovementTest, AnythingButTheSeaFloorSendsItElsewhereAtOnce) {
  struct Meeting {
    const char* name;
    bool turnsAway;
  };
  for (const Meeting& m : {Meeting{"Rock", true}, Meeting{"Terrain", false}}) {
    SCOPED_TRACE(m.name);
    const float x = m.turnsAway ? 0.0f : 100.0f;
    BasicMovement& snail = Snail({x, 0, 0});
    snail.gameObject().AddComponent<SphereCollider>().radius = 0.2f;
    snail.gameObject().AddComponent<Rigidbody>().isKinematic = true;
    auto& other = SceneObject::Create(m.name);
    other.transform().localPosition = {x, -30, 0};
    other.AddComponent<BoxCollider>();
    Random::QueueFloats({x + 9, -9});  // behind it on the right: a long turn
    engine.Tick(kStep);
    ASSERT_TRUE(snail.waitingToTurn);
    Random::QueueFloats({x - 5, 0});  // the next target: to its left
    other.transform().localPosition = snail.transform().position();
    engine.Tick(kStep);
    if (m.turnsAway) {
      EXPECT_EQ(snail.targetLocation, (Vector3{x - 5, 0, 0}));
      EXPECT_FALSE(snail.waitingToTurn) << "creeps while it turns";
      engine.Tick(kStep);
      EXPECT_LT(snail.transform().position().x, x);
    } else {
      EXPECT_EQ(snail.targetLocation, (Vector3{x + 9, 0, -9}));
      EXPECT_TRUE(snail.waitingToTurn);
      Random::ClearQueues();
    }
  }
}

TEST_F(BasicMovementTest, WithoutIgnoreYTargetsLieAtAbsoluteHeightsUpToThree) {
  std::vector<BasicMovement*> snails;
  for (int i = 0; i < 50; ++i) {
    BasicMovement& s = Snail({0, -12, 0});
    s.ignoreY = false;
    s.rangeOfTravel = 2;
    snails.push_back(&s);
  }
  engine.Tick(kStep);
  for (const BasicMovement* s : snails) {
    EXPECT_GE(s->targetLocation.y, 0.0f);
    EXPECT_LE(s->targetLocation.y, 3.0f);
    EXPECT_LE(std::fabs(s->targetLocation.x), 2.0f);
    EXPECT_LE(std::fabs(s->targetLocation.z), 2.0f);
  }
}

}  // namespace

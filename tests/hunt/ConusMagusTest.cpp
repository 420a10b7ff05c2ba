// The cone snail and its prey: the catch tells the spot once, after one full play, and the
// proboscis tip seizes the fish and nothing else.
#include <gtest/gtest.h>

#include <memory>

#include "hunt/Clownfish.h"
#include "hunt/ConusMagus.h"
#include "hunt/ConusMagusProboscisTip.h"
#include "hunt/ProboscisReach.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;
using namespace HuntingActivity;

namespace {

constexpr float kStep = 0.125f;

// Idle (one second a loop) until the trigger, then one play of the catch, then idle again.
std::shared_ptr<const AnimatorController> CatchGraph(float catchSeconds) {
  return AnimatorController::FromJson(
      Json{{"kind", "AnimatorController"},
           {"parameters", Json::array({{{"name", "CatchPrey"}, {"type", "Trigger"}}})},
           {"states", Json::array({{{"name", "Idle"}, {"length", 1}, {"loop", true}},
                                   {{"name", "CatchPrey"}, {"length", catchSeconds}}})},
           {"transitions",
            Json::array({{{"from", "Idle"},
                          {"to", "CatchPrey"},
                          {"conditions", Json::array({{{"param", "CatchPrey"}, {"mode", "If"}}})}},
                         {{"from", "CatchPrey"}, {"to", "Idle"}, {"hasExitTime", true}}})}},
      "TestCatch");
}

class ConusMagusTest : public ::testing::Test {
 protected:
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kStep) engine.Tick(kStep);
  }
  static ConusMagus& Snail(SceneObject* parent, float catchSeconds) {
    SceneObject& snail = SceneObject::Create("Cone Snail", parent);
    Animator& animator = snail.AddComponent<Animator>();
    animator.SetController(CatchGraph(catchSeconds));
    ConusMagus& cone = snail.AddComponent<ConusMagus>();
    cone.animator = &animator;
    return cone;
  }
  static ConusMagusProboscisTip& Tip(SceneObject* parent) {
    SceneObject& tip = SceneObject::Create("Proboscis Tip", parent);
    auto& trigger = tip.AddComponent<SphereCollider>();
    trigger.radius = 0.08f;
    trigger.isTrigger = true;
    tip.AddComponent<Rigidbody>().isKinematic = true;
    return tip.AddComponent<ConusMagusProboscisTip>();
  }
  static SceneObject& Fish(Vector3 at) {
    SceneObject& fish = SceneObject::Create("Clownfish");
    fish.transform().localPosition = at;
    fish.transform().localRotation = Quaternion::Euler(0, 90, 0);
    fish.AddComponent<Clownfish>();
    return fish;
  }

  Engine engine;
};

TEST_F(ConusMagusTest, CatchPreyCallsDoneOnceAfterOneFullPlayOfTheCatch) {
  ConusMagus& snail = Snail(nullptr, 1);
  Run(2.5f);  // the idle state has played past its own end: that is no catch
  int done = 0;
  snail.CatchPrey([&done] { ++done; });
  EXPECT_EQ(done, 0);
  // The catch starts this frame and reaches its end after eight; the next frame sees it.
  for (int frame = 0; frame < 8; ++frame) {
    engine.Tick(kStep);
    ASSERT_EQ(done, 0) << "frame " << frame;
  }
  engine.Tick(kStep);
  EXPECT_EQ(done, 1);
  Run(5);
  EXPECT_EQ(done, 1);
  snail.CatchPrey({});  // a hunt nobody waits for
  Run(2);
}

TEST_F(ConusMagusTest, TheTipSeizesOnlyPreyAndHoldsItAtItsPoint) {
  ConusMagusProboscisTip& tip = Tip(nullptr);
  SceneObject& rock = SceneObject::Create("Rock");
  rock.transform().localPosition = {5, 0, 0};
  rock.AddComponent<SphereCollider>().radius = 0.5f;
  SceneObject& fish = Fish({0, 0, 3});
  SceneObject& fin = SceneObject::Create("Fin", &fish);
  fin.transform().localPosition = {0, 0, 0.1f};
  auto& finCollider = fin.AddComponent<SphereCollider>();
  finCollider.radius = 0.2f;
  engine.Tick(kStep);

  tip.transform().localPosition = {5, 0, 0};
  engine.Tick(kStep);
  EXPECT_EQ(rock.parent(), nullptr);
  EXPECT_EQ(rock.transform().position(), (Vector3{5, 0, 0}));

  // The fin belongs to the fish: the whole fish is taken, at the tip's very point.
  tip.transform().localPosition = {0, 0, 2.95f};
  engine.Tick(kStep);
  ASSERT_EQ(fish.parent(), &tip.gameObject());
  EXPECT_EQ(fish.transform().localPosition, Vector3::zero());
  EXPECT_TRUE(Quaternion::Approximately(fish.transform().localRotation, Quaternion::identity()));
  tip.transform().localPosition = {1, 2, 3};
  EXPECT_EQ(fish.transform().position(), (Vector3{1, 2, 3})) << "held, it follows the tip";

  // Touched again while held, it is put back at the point.
  fish.transform().localPosition = {0.05f, 0, 0};
  tip.OnTriggerEnter(finCollider);
  EXPECT_EQ(fish.transform().localPosition, Vector3::zero());
}

TEST_F(ConusMagusTest, TheCatchReachesTheFishAndBringsItBackBeforeTheSpotHears) {
  SceneObject& pair = SceneObject::Create("Hunting Pair");
  ConusMagus& snail = Snail(&pair, 2);
  SceneObject& proboscis = SceneObject::Create("Proboscis", &snail.gameObject());
  proboscis.transform().localPosition = {0, 0.1f, 0.15f};
  ProboscisReach& reach = proboscis.AddComponent<ProboscisReach>();
  reach.animator = snail.animator;
  reach.reach = {0, 0.35f, 0.8f};
  Tip(&proboscis);
  SceneObject& fish = Fish({0, 0.35f, 0.8f});
  auto& body = fish.AddComponent<SphereCollider>();
  body.radius = 0.15f;
  body.isTrigger = true;
  Run(1);
  EXPECT_EQ(proboscis.transform().localPosition, (Vector3{0, 0.1f, 0.15f})) << "at rest";

  bool done = false;
  snail.CatchPrey([&] {
    done = true;
    // By the end of the catch the fish hangs at the tip, drawn back to the snail.
    EXPECT_EQ(fish.parent()->name(), "Proboscis Tip");
    EXPECT_EQ(proboscis.transform().localPosition, (Vector3{0, 0.1f, 0.15f}));
  });
  for (int frame = 0; frame < 40 && !done; ++frame) engine.Tick(kStep);
  EXPECT_TRUE(done);
  EXPECT_NEAR((fish.transform().position() - Vector3{0, 0.1f, 0.15f}).magnitude(), 0, 1e-5f);
}

}  // namespace

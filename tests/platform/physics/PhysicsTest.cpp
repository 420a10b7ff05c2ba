// Physics-lite: nearest ray hits, bodies moved by fixed steps, trigger and touch reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// Each test gets its own Engine, which must exist before scene objects are made and stepped. The
// helpers build sphere colliders and turn a raycast into a name that can be compared.
class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;

  // The position is local, so under a parent it is scaled and moved along with the parent.
  static SphereCollider& Ball(const char* name, Vector3 at, float radius = 0.5f,
                              SceneObject* parent = nullptr) {
    auto& obj = SceneObject::Create(name, parent);
    obj.transform().localPosition = at;
    auto& c = obj.AddComponent<SphereCollider>();
    c.radius = radius;
    return c;
  }
  // The returned text belongs to the object that was hit, so compare it before that object is
  // destroyed.
  static const char* HitName(const Ray& ray, int mask = Physics::kDefaultRaycastLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::Collide) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, Physics::kInfinity, &hit, mask, q)) return "nothing";
    return hit.collider->gameObject().name().c_str();
  }
};

const Ray kAhead{{0, 0, 0}, {0, 0, 1}};

TEST_F(PhysicsTest, RaycastTakesTheNearestLiveColliderItMayHit) {
  // Each case alters the nearer ball, and the expected name then tells whether the ray still stops
  // there or goes on to the far one.
  struct Case {
    const char* name;
    void (*change)(SphereCollider& near);
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;
  };
  const Case cases[] = {
      {"NearestWins", [](SphereCollider&) {}, Physics::kDefaultRaycastLayers,
       QueryTriggerInteraction::Collide, "Near"},
      {"HiddenIsSkipped", [](SphereCollider& n) { n.gameObject().SetActive(false); },
       Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide, "Far"},
      {"DisabledIsSkipped", [](SphereCollider& n) { n.SetEnabled(false); },
       Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide, "Far"},
      {"IgnoreRaycastLayerIsSkipped",
       [](SphereCollider& n) { n.layer = Collider::kIgnoreRaycastLayer; },
       Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide, "Far"},
      {"EveryLayerMeansEveryLayer",
       [](SphereCollider& n) { n.layer = Collider::kIgnoreRaycastLayer; }, Physics::kAllLayers,
       QueryTriggerInteraction::Collide, "Near"},
      {"TriggersHitByDefault", [](SphereCollider& n) { n.isTrigger = true; },
       Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide, "Near"},
      {"TriggersSkippedOnRequest", [](SphereCollider& n) { n.isTrigger = true; },
       Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Far"},
  };
  for (const Case& c : cases) {
    // The far one is made first, so "nearest" is not merely "first made".
    auto& far = Ball("Far", {0, 0, 10});
    auto& near = Ball("Near", {0, 0, 5});
    // Closer to the origin than either ball on the ray, but 3 units to the side with a radius of
    // 0.5, so the ray misses it. Choosing by distance alone would pick it wrongly.
    auto& aside = Ball("Aside", {3, 0, 2});
    c.change(near);
    EXPECT_STREQ(HitName(kAhead, c.mask, c.triggers), c.expected) << c.name;
    // Destroying at once, not at the end of a frame, keeps this case's balls out of the next
    // case's raycast.
    for (Collider* x : std::vector<Collider*>{&far, &near, &aside})
      SceneObject::DestroyImmediate(x->gameObject());
  }
  EXPECT_STREQ(HitName(kAhead), "nothing");
}

TEST_F(PhysicsTest, HitsReportDistancePointAndNormalOfScaledAndTurnedShapes) {
  // A ball of radius 0.5 under a parent scaled by 4 is a ball of radius 2.
  auto& parent = SceneObject::Create("School");
  parent.transform().localScale = {4, 4, 4};
  Ball("Grouper", {0, 0, 2.5f}, 0.5f, &parent);  // world centre z = 10
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kAhead, 100, &hit));
  // The ball's near side is at 10 - 2 = 8. The normal there points back towards the ray's start,
  // hence z = -1.
  EXPECT_NEAR(hit.distance, 8, 1e-4);
  EXPECT_NEAR(hit.point.z, 8, 1e-4);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4);
  EXPECT_FALSE(Physics::Raycast(kAhead, 7.9f, &hit));  // out of reach

  // A unit box turned 45 degrees about y shows the ray its edge.
  auto& crate = SceneObject::Create("Crate");
  crate.transform().localPosition = {0, 0, 5};
  crate.transform().SetEulerAngles({0, 45, 0});
  crate.AddComponent<BoxCollider>();
  ASSERT_TRUE(Physics::Raycast(kAhead, 100, &hit));
  EXPECT_EQ(&hit.collider->gameObject(), &crate);
  // The edge lies half a diagonal from the centre: sqrt(0.5) is about 0.707, so the hit is at
  // about 4.293. The crate also stands in front of the ball, whose surface is at 8.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.5f), 1e-4);
  const Bounds b = crate.GetComponent<BoxCollider>()->bounds();
  // Bounds stay aligned with the world axes, so turning the box widens its half size along x from
  // 0.5 to about 0.707.
  EXPECT_NEAR(b.extents.x, std::sqrt(0.5f), 1e-4);
}

TEST_F(PhysicsTest, ARayStartingInsideAShapeDoesNotHitIt) {
  // The diver swims inside a large volume; the gaze must still reach the fish beyond it.
  auto& volume = SceneObject::Create("SwimVolume");
  // The box reaches 10 units from the origin and the bubble 3, so the ray starts inside both. It
  // also leaves through both before meeting the fish at 14.5, so the way out must not count as a
  // hit either.
  volume.AddComponent<BoxCollider>().size = {20, 20, 20};
  Ball("Bubble", {0, 0, 0}, 3);
  Ball("Fish", {0, 0, 15});
  EXPECT_STREQ(HitName(kAhead), "Fish");
}

TEST_F(PhysicsTest, BodiesMoveByVelocityEachFixedStep) {
  // Step and frame are both 0.02 seconds, which lets the tests count frames as physics steps.
  Time::SetFixedDeltaTime(0.02f);
  auto& diver = SceneObject::Create("Diver").AddComponent<Rigidbody>();
  auto& buoy = SceneObject::Create("Buoy").AddComponent<Rigidbody>();
  buoy.isKinematic = true;
  auto& stone = SceneObject::Create("Stone").AddComponent<Rigidbody>();
  stone.useGravity = true;

  diver.AddForce({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_EQ(diver.velocity, (Vector3{1, 0, 0}));  // a velocity change shows at once
  // A kinematic body ignores its velocity and goes where MovePosition sends it; otherwise the buoy
  // would end 5 units along x.
  buoy.velocity = {5, 0, 0};
  buoy.MovePosition({0, 3, 0});
  // 50 steps of 0.02 make one second: the diver covers 1 unit, and gravity brings the stone to
  // -9.81 units per second.
  engine.RunFrames(50, 0.02f);  // one fixed step per frame

  EXPECT_NEAR(diver.position().x, 1, 1e-3);
  EXPECT_EQ(buoy.position(), (Vector3{0, 3, 0}));  // moved only where it was told
  EXPECT_NEAR(stone.velocity.y, -9.81f, 1e-3);

  // A paused clock runs no steps.
  Time::SetTimeScale(0);
  const Vector3 before = diver.position();
  engine.RunFrames(10, 0.02f);
  EXPECT_EQ(diver.position(), before);
  // The time scale is shared by the whole process, so leaving it at 0 would stop physics in later
  // tests.
  Time::SetTimeScale(1);
}

TEST_F(PhysicsTest, DragSlowsABodyLeftAloneButNotTheStepItWasGivenItsSpeed) {
  Time::SetFixedDeltaTime(0.02f);
  auto& walker = SceneObject::Create("Walker").AddComponent<Rigidbody>();
  walker.drag = 10;
  walker.AddForce({2, 0, 0}, ForceMode::VelocityChange);
  engine.Tick(0.02f);
  // The move comes before the drag: 2 * 0.02 = 0.04. Slowing the body first would give a shorter
  // step.
  EXPECT_NEAR(walker.position().x, 0.04f, 1e-5) << "the full speed for the step it was set";
  // Drag divides the speed by 1 + drag * step, here 1 + 10 * 0.02 = 1.2, leaving about 1.667.
  EXPECT_NEAR(walker.velocity.x, 2 / 1.2f, 1e-5);
  engine.RunFrames(200, 0.02f);
  EXPECT_LT(walker.velocity.magnitude(), 1e-3f);
  // Each step is the previous one divided by 1.2, so the distances add up to 0.04 * 6 = 0.24, just
  // under the limit.
  EXPECT_LT(walker.position().x, 0.25f) << "it slid a little and stopped";
}

// Records every physics report its object receives.
std::vector<std::string> reports;
// Entries read receiver, event, other object, so "Volume.enter.Fish" is what the volume heard
// about the fish. They share one list, which lets tests check the order across objects.
struct Reporter : Component {
  void OnTriggerEnter(Collider& o) override { reports.push_back(name() + ".enter." + o.name()); }
  void OnTriggerExit(Collider& o) override { reports.push_back(name() + ".exit." + o.name()); }
  void OnCollisionEnter(Collider& o) override { reports.push_back(name() + ".touch." + o.name()); }
};

class TouchTest : public PhysicsTest {
 protected:
  // The report list outlives each test, so it is emptied here. The volume spans -1 to 1 on each
  // axis and has no body of its own, so contacts depend on the body of whatever enters.
  void SetUp() override {
    reports.clear();
    Time::SetFixedDeltaTime(0.02f);
    auto& volume = SceneObject::Create("Volume");
    volume.AddComponent<Reporter>();
    auto& box = volume.AddComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
  }
  // A fish swimming along x at 10 units per second, starting at x.
  static Rigidbody& Fish(float x, const char* name = "Fish") {
    auto& fish = SceneObject::Create(name);
    fish.transform().localPosition = {x, 0, 0};
    fish.AddComponent<Reporter>();
    fish.AddComponent<SphereCollider>().radius = 0.25f;
    auto& body = fish.AddComponent<Rigidbody>();
    body.velocity = {10, 0, 0};
    return body;
  }
};

TEST_F(TouchTest, TriggerReportsEnterOnceAndExitOnceToBothSides) {
  Fish(-2);
  // The fish moves 0.2 per step, 8 units in all, from -2 to 6. With a radius of 0.25 it overlaps
  // the volume from about -1.25 to 1.25, so one enter and one exit are expected on each side.
  engine.RunFrames(40, 0.02f);  // through the volume and out the other side
  EXPECT_EQ(reports, (std::vector<std::string>{"Volume.enter.Fish", "Fish.enter.Volume",
                                               "Volume.exit.Fish", "Fish.exit.Volume"}));
}

TEST_F(TouchTest, NothingIsReportedWithoutARigidBody) {
  auto& rock = SceneObject::Create("Rock");
  rock.AddComponent<Reporter>();
  // The rock sits at the origin, well inside the volume, so the missing body is the one reason for
  // the silence. The pair isn't even kept as a contact.
  rock.AddComponent<SphereCollider>();
  engine.RunFrames(5, 0.02f);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(Physics::contactCount(), 0u);
}

TEST_F(TouchTest, TheBodyOnAParentHearsItsChildCollidersReports) {
  auto& snail = SceneObject::Create("Snail");
  snail.AddComponent<Reporter>();
  // The body is on the parent while the collider is on the child. The volume hears once, about the
  // tip, whose collider it met; the tip and the snail each hear about the volume.
  snail.AddComponent<Rigidbody>();
  auto& tip = SceneObject::Create("Tip", &snail);
  tip.AddComponent<Reporter>();
  tip.AddComponent<SphereCollider>().radius = 0.1f;
  engine.RunFrames(2, 0.02f);
  EXPECT_EQ(reports, (std::vector<std::string>{"Volume.enter.Tip", "Tip.enter.Volume",
                                               "Snail.enter.Volume"}));
}

TEST_F(TouchTest, SolidPairsReportEachBeginningOfATouch) {
  SceneObject::Find("Volume")->GetComponent<BoxCollider>()->isTrigger = false;
  auto& fish = Fish(-2);
  // Ten steps of 0.2 take the fish from -2 to the volume's centre. Stopped there, it overlaps for
  // ten more frames, which must not repeat the report.
  engine.RunFrames(10, 0.02f);  // reaches the volume and stays in it
  fish.velocity = {};
  engine.RunFrames(10, 0.02f);
  EXPECT_EQ(reports, (std::vector<std::string>{"Volume.touch.Fish", "Fish.touch.Volume"}));
  fish.transform().localPosition = {-5, 0, 0};  // apart
  // A step has to run while the two are apart, or the old contact would still stand and the return
  // wouldn't count as a new touch.
  engine.RunFrames(1, 0.02f);
  fish.transform().localPosition = {0, 0, 0};  // touching again
  engine.RunFrames(1, 0.02f);
  // The second touch adds one report for each side to the two already there.
  EXPECT_EQ(reports.size(), 4u);
}

// Destroys whatever swims into its trigger.
struct Eater : Component {
  // Destroy is called in the middle of reporting, yet the eaten object still gets its own enter
  // report, as the test below expects.
  void OnTriggerEnter(Collider& o) override { SceneObject::Destroy(o.gameObject()); }
};

TEST_F(TouchTest, ObjectsDestroyedOrHiddenInsideATriggerAreForgottenSafely) {
  SceneObject::Find("Volume")->AddComponent<Eater>();
  // At -0.5 the fish starts inside the volume, so the first step already reports it.
  Fish(-0.5f, "Eaten");
  engine.RunFrames(3, 0.02f);
  EXPECT_EQ(SceneObject::Find("Eaten"), nullptr);
  // The eaten fish is gone: no exit can name it, and nothing else is reported.
  EXPECT_EQ(reports, (std::vector<std::string>{"Volume.enter.Eaten", "Eaten.enter.Volume"}));
  EXPECT_EQ(Physics::contactCount(), 0u);

  reports.clear();
  // With the eater switched off, the next fish stays alive and can be hidden instead.
  SceneObject::Find("Volume")->GetComponent<Eater>()->SetEnabled(false);
  auto& hidden = Fish(-0.5f, "Hidden");
  // Standing still, the fish can't swim out, so the exit can come only from hiding it.
  hidden.velocity = {};
  // This frame records the contact; without it, hiding the fish would leave nothing to report as
  // ended.
  engine.RunFrames(1, 0.02f);
  hidden.gameObject().SetActive(false);
  engine.RunFrames(1, 0.02f);
  // The volume hears the fish leave; the hidden fish hears nothing.
  EXPECT_EQ(reports, (std::vector<std::string>{"Volume.enter.Hidden", "Hidden.enter.Volume",
                                               "Volume.exit.Hidden"}));
}

}  // namespace

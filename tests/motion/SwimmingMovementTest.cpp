// Free swimming: where targets are drawn, how the heading follows them, when volumes change,
// and what a creature does without volumes, an animator or a clear way.
#include "motion/SwimmingMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/ExpectNear.h"

using namespace platform;

namespace {

using testsupport::ExpectNear;

// Random draws that put the next point `radius` along +x from its volume's anchor.
std::vector<float> AlongX(float radius) {
  return {radius, 0, 0};  // radius, then the direction's height and angle
}

class SwimmingTest : public ::testing::Test {
 protected:
  // The seed makes draws that no test has queued repeatable. Queued draws are shared by the whole
  // process, so any left over are cleared afterwards and cannot reach the next test.
  void SetUp() override { Random::Seed(11); }
  void TearDown() override { Random::ClearQueues(); }

  // A creature at `at`, facing +z, with one volume of `range` and `extents` (none when range
  // is negative). Not started: its first update comes with the next frame.
  static SwimmingMovement& Creature(Vector3 at, float range = 15, Vector3 extents = {8, 1, 8}) {
    auto& fish = SceneObject::Create("Fish");
    fish.transform().localPosition = at;
    SwimmingMovement& swim = fish.AddComponent<SwimmingMovement>();
    if (range >= 0) {
      // Only the range and the box are set; the world offset and the rest keep their defaults.
      SwimTargetVolume volume;
      volume.range = range;
      volume.limitingBoundsExtents = extents;
      swim.targetVolumes.push_back(volume);
    }
    swim.Awake();  // the volumes were added after creation: anchor them as creation would
    return swim;
  }

  LogCapture log;  // creatures without an animator say so
  Engine engine;
};

TEST_F(SwimmingTest, TargetsStayInsideTheClampBoxAroundTheAnchor) {
  const Vector3 anchor{10, -5, 3};
  const SwimmingMovement& swim = Creature(anchor);
  const SwimTargetVolume& volume = swim.GetTargetVolume(0);
  ExpectNear(volume.InitialPosition(), anchor);
  EXPECT_EQ(volume.Owner(), &swim);

  // Seeding again here makes the 2000 points independent of how many draws were used while the
  // creature was set up.
  Random::Seed(3);
  bool reachedTheSides = false, reachedTheTop = false;
  for (int i = 0; i < 2000; ++i) {
    const Vector3 d = volume.GetPoint() - anchor;
    ASSERT_LE(std::fabs(d.x), 8.0f);
    ASSERT_LE(std::fabs(d.y), 1.0f);
    ASSERT_LE(std::fabs(d.z), 8.0f);
    // Clamping to the box can only bring a point nearer to the anchor, so the radius remains an
    // upper bound, with a little room for rounding.
    ASSERT_LE(d.magnitude(), 15.0f + 1e-4f);
    // Exact comparison works because a clamped coordinate lies right on the side of the box, and
    // these small whole numbers add and subtract without rounding: 10 + 8 - 10 is exactly 8.
    reachedTheSides |= std::fabs(d.x) == 8.0f;
    reachedTheTop |= std::fabs(d.y) == 1.0f;
  }
  EXPECT_TRUE(reachedTheSides && reachedTheTop) << "a radius of 15 reaches past the box";

  // A radius of 15 straight along x overshoots the half-width of 8, so the point is pulled back to
  // the side of the box.
  Random::QueueFloats(AlongX(15));
  ExpectNear(volume.GetPoint(), anchor + Vector3{8, 0, 0});
}

TEST_F(SwimmingTest, ATooNearPointIsDrawnAgainAtMostFourTimes) {
  struct Case {
    const char* name;
    std::vector<float> radii;  // the draws queued, one point per radius
    float expectedX;           // the point taken
  };
  // The least distance is 5. In the first case 1, 2, 3 and 4 are rejected and 4.5 is taken
  // although it is too near, because it is the fifth and last draw. The limit keeps the search
  // from running on when a volume has no point far enough away.
  const Case cases[] = {
      {"the fifth is taken whatever its distance", {1, 2, 3, 4, 4.5f, 9}, 4.5f},
      {"exactly the least distance is far enough", {5, 9}, 5},
      {"the first far point ends the search", {1, 6, 9}, 6},
  };
  // The box reaches 20 each way, beyond every radius used here, so clamping never alters a
  // distance.
  const SwimTargetVolume& volume = Creature({0, 0, 0}, 15, {20, 20, 20}).GetTargetVolume(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The check at the end of each case takes only the 9 of the last queued point. Its two zeros
    // stay behind and would shift the draws of the next case.
    Random::ClearQueues();
    for (float r : c.radii) Random::QueueFloats(AlongX(r));
    ExpectNear(volume.GetPoint({0, 0, 0}, 5), {c.expectedX, 0, 0});
    // Any float draw takes the next queued value, so getting 9 back shows that the search stopped
    // before the last point.
    EXPECT_EQ(Random::Range(0.0f, 100.0f), 9) << "the next point is left undrawn";
  }
}

TEST_F(SwimmingTest, TheHeadingMovesAThreeHundredthOfTheWayPerSixtiethOfASecond) {
  // The wide box leaves the queued target at its full distance of 10; the default half-width of 8
  // would pull it in.
  SwimmingMovement& swim = Creature({0, 0, 0}, 15, {20, 20, 20});
  Random::QueueFloats(AlongX(10));  // the first target lies to the right: (10, 0, 0)
  engine.Tick(0);                   // the first update, with no time to move in
  ExpectNear(swim.TargetPosition(), {10, 0, 0});
  ExpectNear(swim.transform().position(), {0, 0, 0});

  engine.Tick(1.0f / 60);
  // h = f + 0.2/60 × (d − f) with f = +z and d = +x: a blend, shorter than one.
  const Vector3 h{1.0f / 300, 0, 299.0f / 300};
  // A rotation holds only a direction, so the facing is compared with the blend scaled to length
  // one, while the step below uses the blend as it is.
  ExpectNear(swim.transform().forward(), h.normalized());
  // The blend has a length of about 0.9967, so at a speed of 2.5 the step is about 0.0415 instead
  // of 0.0417. Normalizing the heading before moving would lose this slowing in turns.
  ExpectNear(swim.transform().position(), h * (2.5f / 60));
  EXPECT_LT(swim.transform().position().magnitude(), 2.5f / 60) << "slowed while turning";
}

TEST_F(SwimmingTest, AFlippedModelFacesAwayFromWhereItSwims) {
  SwimmingMovement& swim = Creature({0, 0, 0}, 15, {20, 20, 20});
  swim.flipForward = true;
  // With the flip on, the swimming direction is the opposite of the model's forward, so facing -z
  // means it starts out along +z.
  swim.transform().SetRotation(Quaternion::LookRotation({0, 0, -1}));  // swimming along +z
  // The direction's height runs along z: a height of 1 is the pole, so radius 12 gives (0, 0, 12).
  // A height of 0 at angle 0 gives +x, as in AlongX.
  Random::QueueFloats({12, 1, 0});  // the first target straight ahead of its swimming: +z
  engine.Tick(0);
  ExpectNear(swim.TargetPosition(), {0, 0, 12});
  // The target is dead ahead, so no speed is lost to turning, and sixty steps of 2.5 / 60 add up
  // to 2.5. That is well short of the target at 12, so no new one is picked on the way.
  for (int i = 0; i < 60; ++i) engine.Tick(1.0f / 60);
  const Vector3 toTarget = swim.TargetPosition() - swim.transform().position();
  EXPECT_LT(Vector3::Dot(swim.transform().forward(), toTarget.normalized()), -0.999f);
  EXPECT_NEAR(swim.transform().position().z, 2.5f, 1e-3f) << "a second of full speed";
}

TEST_F(SwimmingTest, WithoutVolumesItWarnsAndSwimsToTheOrigin) {
  SwimmingMovement& swim = Creature({3, 0, 4}, -1);
  // It starts 5 from the origin and already faces it, so it comes straight in at full speed.
  swim.transform().SetRotation(Quaternion::LookRotation({-3, 0, -4}));
  const std::string noTarget =
      "Fish was unable to pick a target position from a target swimming volume:\nThe index was "
      "invalid,or there were no target volumes set.\ncurrentTargetVolume = 0, "
      "targetVolumes.Count = 0";
  engine.Tick(0);
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      "Fish's SwimmingMovement Component was unable to find an Animator!"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, noTarget));
  EXPECT_EQ(swim.CurrentTargetVolume(), nullptr);
  ExpectNear(swim.TargetPosition(), {0, 0, 0});

  // The first warning is cleared so that the second can be told apart from it.
  log.Clear();
  // At 2.5 a second, coming from 5 to within 0.5 takes about 1.8 seconds, or 108 frames, inside
  // the limit of 120. The loop ends at the first line logged.
  for (int i = 0; i < 120 && log.Lines().empty(); ++i) engine.Tick(1.0f / 60);
  ASSERT_TRUE(log.Has(LogLevel::Warning, noTarget)) << "reaching the origin warns again";
  EXPECT_LE(swim.transform().position().magnitude(), 0.5f);
  ExpectNear(swim.TargetPosition(), {0, 0, 0});
}

TEST_F(SwimmingTest, VolumesChangeOnTheirScheduleAddedToTheTimeTheyWereDue) {
  SwimmingMovement& swim = Creature({0, 0, 0});
  // Equal bounds leave nothing to chance: every duration drawn is 30.
  swim.targetVolumeDuration = {30, 30};
  SwimTargetVolume second;
  swim.targetVolumes.push_back(second);
  // The second volume was added after Creature had anchored the first, so it is anchored by
  // another call.
  swim.Awake();
  engine.Tick(0.5f);
  EXPECT_FLOAT_EQ(swim.NextTargetVolumeTime(), 30.5f);
  EXPECT_EQ(swim.CurrentTargetVolume(), &swim.GetTargetVolume(0));

  // These bring the clock to 30, half a second before the first change is due.
  for (int i = 0; i < 59; ++i) engine.Tick(0.5f);
  const Vector3 target = swim.TargetPosition();
  // The clock jumps to 40. The next change is set from the due time, 30.5 + 30 = 60.5, and not
  // from the present, which would give 70.
  engine.Tick(10);  // a long frame passes the due time by far: the schedule keeps its beat
  EXPECT_FLOAT_EQ(swim.NextTargetVolumeTime(), 60.5f);
  EXPECT_EQ(swim.CurrentTargetVolume(), &swim.GetTargetVolume(1));
  EXPECT_EQ(swim.TargetPosition(), target) << "the next volume serves the next target";

  // At 61 the change due at 60.5 is made, the index wraps from 1 to 0, and the next falls due at
  // 90.5.
  engine.Tick(21);
  EXPECT_EQ(swim.CurrentTargetVolume(), &swim.GetTargetVolume(0)) << "round again";
  swim.targetVolumes.pop_back();
  // At 91 the schedule moves on again, to 120.5, although there is no other volume to change to.
  engine.Tick(30);
  EXPECT_EQ(swim.CurrentTargetVolume(), &swim.GetTargetVolume(0)) << "one volume stays in use";
  EXPECT_FLOAT_EQ(swim.NextTargetVolumeTime(), 120.5f);
}

TEST_F(SwimmingTest, OnlyTheSeaFloorMakesItTurnAway) {
  struct Meeting {
    SwimmingMovement* fish;
    SceneObject* other;
  };
  std::vector<Meeting> meetings;
  // The two pairs are kept 100 apart so that neither fish can touch the other's obstacle.
  float x = 0;
  for (const char* name : {"Terrain", "Rock"}) {
    SwimmingMovement& swim = Creature({x, 0, 0});
    swim.gameObject().AddComponent<SphereCollider>().radius = 0.5f;
    swim.gameObject().AddComponent<Rigidbody>().isKinematic = true;
    auto& other = SceneObject::Create(name);
    // The obstacle starts far below, so the first tick picks a target with nothing touching and
    // gives a value to compare with.
    other.transform().localPosition = {x, -40, 0};
    other.AddComponent<BoxCollider>().size = {4, 1, 4};
    meetings.push_back({&swim, &other});
    x += 100;
  }
  engine.Tick(0.125f);
  std::vector<Vector3> before;
  for (const Meeting& m : meetings) {
    before.push_back(m.fish->TargetPosition());
    m.other->transform().localPosition = m.fish->transform().position();  // they touch
  }
  engine.Tick(0.125f);
  EXPECT_NE(meetings[0].fish->TargetPosition(), before[0]) << "the sea floor: a new target";
  EXPECT_EQ(meetings[1].fish->TargetPosition(), before[1]) << "a rock: swims on";
}

TEST_F(SwimmingTest, SceneDataIsRaisedToSensibleValuesAndTheAnimatorIsToldTheSpeed) {
  // Three values lie below their least: a shortest duration of 1 becomes 3, a threshold of 0.01
  // becomes 0.05 and a box height of -1 becomes 0. They are raised with one warning that lists
  // them all, and the scene still loads.
  const char* scene = R"({"objects": [{"name": "School", "position": [0, -8, 0], "children": [
    {"name": "Tang", "position": [2, 0, 1], "components": [
      {"type": "SwimmingMovement", "movementSpeed": 3, "swimPlaybackMultiplier": 0.5,
       "targetVolumeDuration": [1, 40], "targetDistanceThreshold": 0.01,
       "targetVolumes": [{"range": 6, "limitingBoundsExtents": [4, -1, 4]},
                         {"worldOffset": [0, 2, 0]}]},
      {"type": "Animator", "controller": "Swim"}]}]}]})";
  Assets::Register("Swim", AnimatorController::FromJson(Json::parse(R"({
    "parameters": [{"name": "Swim Speed", "type": "Float"}],
    "states": [{"name": "Swim", "length": 1, "loop": true, "speedParameter": "Swim Speed"}]})"),
                                                        "test"));
  SceneManager::RegisterBuilder(
      "Reef", [scene](Scene& s) { SceneLoader::Build(s, Json::parse(scene), "Reef.json"); });
  SceneManager::LoadScene("Reef");
  engine.Tick(0.125f);
  SceneObject* tang = SceneObject::Find("Tang");
  ASSERT_NE(tang, nullptr);
  const SwimmingMovement& swim = *tang->GetComponent<SwimmingMovement>();
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      "Reef.json: object 'School/Tang': SwimmingMovement raised "
                      "targetVolumeDuration, targetDistanceThreshold, limitingBoundsExtents to "
                      "the least it allows"));
  EXPECT_EQ(swim.targetVolumeDuration.x, 3.0f);
  EXPECT_EQ(swim.targetDistanceThreshold, 0.05f);
  ASSERT_EQ(swim.TargetVolumeCount(), 2);
  EXPECT_EQ(swim.GetTargetVolume(0).LimitingBoundsExtents().y, 0.0f);
  EXPECT_EQ(swim.GetTargetVolume(0).Range(), 6.0f);
  // The anchor is the creature's world position, (0, -8, 0) from the school plus its own (2, 0,
  // 1). The world offset moves only the centre, up by 2 to -6.
  ExpectNear(swim.GetTargetVolume(1).InitialPosition(), {2, -8, 1});
  ExpectNear(swim.GetTargetVolume(1).WorldCenter(), {2, -6, 1});
  EXPECT_NEAR(swim.TargetPosition().y, -8.0f, 1e-5f) << "a volume of no height";
  EXPECT_FALSE(log.Contains("unable to find an Animator"));
  // The animator gets the movement speed times the playback multiplier: 3 × 0.5 = 1.5.
  EXPECT_EQ(tang->GetComponent<Animator>()->GetFloat(SwimmingMovement::SWIM_SPEED_PARAMETER), 1.5f);
}

}  // namespace

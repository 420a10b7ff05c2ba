// The surface buoy: staying above the diver but never above the surface, bobbing and rocking
// only while game time runs, its menu and its clock texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SceneText.h"
#include "dive/BluecrestBuoy.h"
#include "dive/ReefscopeBuoy.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Text.h"

namespace {

using platform::Vector3;

// An eighth of a second is exact in binary, so adding up frames brings no rounding into the clock.
constexpr float kFrame = 0.125f;

// The same buoy model under either component type.
std::string BuoyScene(const std::string& type) {
  // The component type is spliced into the JSON, and all else is the same for both buoys. The
  // tests find objects by these names and paths, and targetToFollow names the diver, so renaming
  // one here means changing its users too.
  return R"([
  {"name": "Diver", "position": [0, -20, 0]},
  {"name": "BuoyBuddy",
   "components": [{"type": ")" +
         type + R"(", "targetToFollow": "Diver"},
                  {"type": "EventTrigger"}],
   "children": [{"name": "Buoy Body"},
                {"name": "QuitOrResumeCanvas", "components": [{"type": "Canvas"}]},
                {"name": "GameTrackingCanvas", "components": [{"type": "Canvas"}],
                 "children": [{"name": "StatusText", "components": [{"type": "Text"}]}]}]}
])";
}

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class BuoyTest : public dive_test::SceneTest {
 protected:
  // The scene is loaded anew for each test, with the diver at a depth of 20. BuoyCore does not
  // build on this fixture because its scene depends on the test's parameter.
  void SetUp() override { Load(BuoyScene("Reefscope.Buoy")); }
  Reefscope::Buoy& buoy() { return Get<Reefscope::Buoy>("BuoyBuddy"); }
  platform::SceneObject& diver() { return Object("Diver"); }
  platform::SceneObject& body() { return Object("BuoyBuddy/Buoy Body"); }
};

struct FollowCase {
  Vector3 diver;
  Vector3 buoy;
};

class BuoyFollow : public BuoyTest, public ::testing::WithParamInterface<FollowCase> {};

// The buoy sits 7.5 above the diver and 3.825 further along z, with its height capped at 15. A
// diver at -20 gives -12.5; one at 10 would give 17.5 and is held at 15; one at 7.5 just meets the
// cap. A single frame is enough, so the buoy jumps to its place and does not ease towards it.
TEST_P(BuoyFollow, StaysAboveAndAheadOfTheDiverButNeverAboveTheSurface) {
  diver().transform().SetPosition(GetParam().diver);
  engine->RunFrames(1, kFrame);
  ExpectNear(Object("BuoyBuddy").transform().position(), GetParam().buoy, "buoy");
}

INSTANTIATE_TEST_SUITE_P(Table, BuoyFollow,
                         ::testing::Values(FollowCase{{0, -20, 0}, {0, -12.5f, 3.825f}},
                                           FollowCase{{0, 10, 0}, {0, 15, 3.825f}},
                                           FollowCase{{4, 7.5f, -2}, {4, 15, 1.825f}},
                                           FollowCase{{-3, 0, 1}, {-3, 7.5f, 4.825f}}));

TEST_F(BuoyTest, BodyBobsOverTheBuoyWithTheGameClock) {
  engine->RunFrames(5, kFrame);
  // Read after the frames have run, so it uses the same clock value as the buoy's last update.
  const float expected = std::sin(platform::Time::time() * 2.5f) * 0.5f;
  // Guards the test itself: near a zero of the sine, a body that never bobs would pass as well.
  ASSERT_GT(std::abs(expected), 0.1f);
  const Vector3 at = Object("BuoyBuddy").transform().position();
  ExpectNear(body().transform().position(), at + Vector3(0, expected, 0), "body");
}

TEST_F(BuoyTest, StandsStillWhileThePauseMenuStopsGameTime) {
  engine->RunFrames(4, kFrame);
  const Vector3 buoyAt = Object("BuoyBuddy").transform().position();
  const Vector3 bodyAt = body().transform().position();
  const platform::Quaternion bodyTurn = body().transform().rotation();

  platform::Time::SetTimeScale(0);
  // The diver moves during the pause, so a buoy that still followed would be caught, not just one
  // that still bobbed.
  diver().transform().SetPosition({5, -8, 5});
  engine->RunFrames(20, kFrame);

  ExpectNear(Object("BuoyBuddy").transform().position(), buoyAt, "buoy while paused");
  ExpectNear(body().transform().position(), bodyAt, "body while paused");
  EXPECT_FLOAT_EQ(platform::Quaternion::Angle(body().transform().rotation(), bodyTurn), 0);

  platform::Time::SetTimeScale(1);
  // One running frame catches up with the move made in the pause: -8 + 7.5 = -0.5 and 5 + 3.825 =
  // 8.825. The rocking has to resume in that same frame.
  engine->RunFrames(1, kFrame);
  ExpectNear(Object("BuoyBuddy").transform().position(), {5, -0.5f, 8.825f}, "buoy resumed");
  EXPECT_GT(platform::Quaternion::Angle(body().transform().rotation(), bodyTurn), 0);
}

struct ClockCase {
  bool remaining;
  int minutes, seconds;
  const char* text;
};

class BuoyClock : public BuoyTest, public ::testing::WithParamInterface<ClockCase> {};

// Minutes and seconds are each held at zero on their own, so -2 minutes and 7 seconds read 0:07
// and not 0:00. Minutes are not turned into hours: 125 stays 125.
TEST_P(BuoyClock, WritesMinutesAndTwoDigitSecondsNeverNegative) {
  const ClockCase& c = GetParam();
  if (c.remaining)
    buoy().SetTextTimeRemaining(c.minutes, c.seconds);
  else
    buoy().SetTextTimeProgress(c.minutes, c.seconds);
  EXPECT_EQ(Get<platform::Text>("BuoyBuddy/GameTrackingCanvas/StatusText").text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, BuoyClock,
                         ::testing::Values(ClockCase{true, 0, 9, "TIME LEFT: \n0:09"},
                                           ClockCase{false, 12, 0, "TIME: \n12:00"},
                                           ClockCase{false, 1, 5, "TIME: \n1:05"},
                                           ClockCase{true, 125, 59, "TIME LEFT: \n125:59"},
                                           ClockCase{false, 0, -1, "TIME: \n0:00"},
                                           ClockCase{true, -1, -30, "TIME LEFT: \n0:00"},
                                           ClockCase{false, -2, 7, "TIME: \n0:07"}));

// Both dives' buoys share the menu, the click switch and the status text.
class BuoyCore : public dive_test::SceneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BuoyCore, MenuStartsClosedAndTheBuoyCanStopHearingThePointer) {
  Load(BuoyScene(GetParam()));
  auto& core = Get<BuoyBase>("BuoyBuddy");
  const bool gamified = std::string(GetParam()) == "Bluecrest.Buoy";
  // The base reference hides which buoy was loaded, so both casts are checked: the one for the
  // named type must succeed and the other must give null.
  EXPECT_EQ(dynamic_cast<Bluecrest::Buoy*>(&core) != nullptr, gamified);
  EXPECT_EQ(dynamic_cast<Reefscope::Buoy*>(&core) != nullptr, !gamified);
  auto& menu = Get<platform::Canvas>("BuoyBuddy/QuitOrResumeCanvas");
  EXPECT_FALSE(menu.enabled());
  EXPECT_FALSE(core.IsQuitOrResumeVisible());

  // Showing and closing are checked from both sides, the buoy's own answer and the canvas's
  // enabled flag.
  core.ShowQuitOrResume();
  EXPECT_TRUE(core.IsQuitOrResumeVisible());
  core.CloseQuitOrResume();
  EXPECT_FALSE(menu.enabled());

  auto& trigger = Get<platform::EventTrigger>("BuoyBuddy");
  // Pointer events are cut off by disabling the EventTrigger on the buoy itself, which keeps the
  // component in place for EnableEvents to switch back on.
  core.DisableEvents();
  EXPECT_FALSE(trigger.enabled());
  core.EnableEvents();
  EXPECT_TRUE(trigger.enabled());

  core.SetText("SCORE: 3000");
  // The text comes back as it was given, without the TIME prefix that the clock methods add.
  EXPECT_EQ(core.StatusText(), "SCORE: 3000");
}

INSTANTIATE_TEST_SUITE_P(BothBuoys, BuoyCore,
                         ::testing::Values("Reefscope.Buoy", "Bluecrest.Buoy"));

}  // namespace

// The boat activity's session: starting it, the nudge and the warning, walking, the camera
// hand-over, and the three ways it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoatFixture.h"
#include "boat/TaggableEquipmentItem.h"
#include "dive/InfoPanel.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace platform;
using State = PlayerController::GameState;
using boattest::Deck;
using boattest::Item;

namespace {

class BoatSessionTest : public boattest::BoatTest {};

// Two required instruments side by side in front of the student.
Deck TwoInstruments(int diveLength = 120) {
  Deck deck;
  // Both items are required, so checking one leaves the session running and checking the second
  // ends it. The bar names stay empty, which makes the deck name its bar elements after these two.
  deck.items = {{"Thermometer", true, true, 0, false, {-1, 0, 4}},
                {"pH Meter", true, true, 1, false, {1, 0, 4}}};
  deck.diveLength = diveLength;
  return deck;
}

TEST_F(BoatSessionTest, ThePressThatStartsTheSessionAlsoClosesTheStartPanel) {
  Load(TwoInstruments());
  RunToStartPanel();
  EXPECT_EQ(PanelTitle(), boattest::kStartTitle);
  EXPECT_EQ(ReportsTo("/vrStartDive"), 1u) << "the start panel reports the dive initialised";

  // The button is driven frame by frame because the two effects of the press fall on different
  // frames: the first starts the session, the second closes the panel.
  platform::Input::SetMouseButton(0, true);
  Frame();
  EXPECT_EQ(Boat().gameState, State::InProgress);
  EXPECT_TRUE(PanelShown()) << "the frame that starts the session leaves the panel";
  EXPECT_TRUE(PanelHint());
  Frame();  // still down, not yet held
  EXPECT_FALSE(PanelShown());
  platform::Input::SetMouseButton(0, false);
  Frame();
  EXPECT_EQ(ReportsTo("/vrStartDive"), 2u) << "the start, as a second report to the same place";
}

TEST_F(BoatSessionTest, AOneFramePressLeavesTheStartPanelUntilTheNextClick) {
  Load(TwoInstruments());
  RunToStartPanel();
  Click();
  EXPECT_EQ(Boat().gameState, State::InProgress);
  EXPECT_TRUE(PanelShown());
  // A full second without input shows that the start panel does not close by itself; it takes a
  // new click.
  Run(1);
  EXPECT_TRUE(PanelShown());
  ClickAway();
  EXPECT_FALSE(PanelShown());
}

TEST_F(BoatSessionTest, ClicksWhileACutsceneHoldsTheCameraNeitherStartNorClose) {
  Load(TwoInstruments());
  RunToStartPanel();
  Boat().ReleaseCameraControl();
  // Held for a second, long enough both to start the session and to close the panel. The same hold
  // is repeated after control returns, so the camera hand-over is the one difference between the
  // two outcomes.
  Hold(1);
  EXPECT_EQ(Boat().gameState, State::WaitingToStart);
  Boat().RegainCameraControl();
  Hold(1);
  EXPECT_EQ(Boat().gameState, State::InProgress);
  EXPECT_FALSE(PanelShown());
}

// When the nudge and the warning come up, by session length and frame length.
struct HintCase {
  int diveLength;
  float frame;      // game seconds per frame
  float hintAt;     // session seconds; < 0: never
  float warningAt;  // session seconds
};

// BoatTest is not a parameterised fixture itself, so WithParamInterface is added beside it to make
// GetParam available.
class HintTimes : public boattest::BoatTest, public ::testing::WithParamInterface<HintCase> {};

// Steps the session with the case's frame length, notes the clock when each text first appears and
// compares it with the table. The button is released after the starting frame, so the start panel
// is still open when the nudge or the warning takes its place.
TEST_P(HintTimes, OnePanelPerFrameTheNudgeFirst) {
  const HintCase c = GetParam();
  Load(TwoInstruments(c.diveLength));
  RunToStartPanel();
  platform::Input::SetMouseButton(0, true);  // a one-frame press starts the session
  Frame();
  platform::Input::SetMouseButton(0, false);
  // -1 stands for "not seen" and is also the table's value for a nudge that never comes, so the
  // same comparison at the end covers both outcomes.
  float hintSeen = -1, warningSeen = -1;
  // Stops at the warning or when the session ends. If the warning never came, warningSeen would
  // stay -1 and the last comparison would fail.
  while (Boat().gameState == State::InProgress && warningSeen < 0) {
    Frame(c.frame);
    const float now = Boat().DiveTimer()->CurrentTime();
    const std::string text = PanelText();
    if (hintSeen < 0 && text == EquipmentBoatPlayerController::TUBE_HINT_TEXT) {
      hintSeen = now;
      EXPECT_EQ(PanelTitle(), "");
      EXPECT_TRUE(PanelHint());
      EXPECT_TRUE(PanelImage()) << "the nudge shows the tube's picture";
    }
    if (PanelTitle() == EquipmentBoatPlayerController::TIME_WARNING_TITLE) {
      warningSeen = now;
      EXPECT_EQ(text, EquipmentBoatPlayerController::TIME_WARNING_TEXT);
      EXPECT_TRUE(PanelHint());
      EXPECT_FALSE(PanelImage());
    }
  }
  EXPECT_FLOAT_EQ(hintSeen, c.hintAt);
  EXPECT_FLOAT_EQ(warningSeen, c.warningAt);
}

// The nudge is due from 30 s on, the warning once less than 30 s are left. With 60 s and frames of
// 0.4375 s, frame 68 is at 29.75 s with 30.25 s left, so neither is due; frame 69 is at 30.1875 s
// with 29.8125 s left, so both are, and the warning waits for frame 70 at 30.625 s. Both frame
// lengths are exact in binary, so the clock adds up without rounding.
INSTANTIATE_TEST_SUITE_P(
    SessionLengths, HintTimes,
    ::testing::Values(
        HintCase{120, 0.125f, 30, 90.125f},  // the defaults: at 30 s and at 90 s
        HintCase{30, 0.125f, -1, 0.125f},    // no time for the nudge: warned at once
        // One frame makes both due (29.75 s to 30.1875 s): the nudge, the warning a frame later.
        HintCase{60, 0.4375f, 30.1875f, 30.625f}));

TEST_F(BoatSessionTest, OnceAnItemIsCheckedTheNudgeNeverComes) {
  StartSession(TwoInstruments());
  Tag("Thermometer");
  Run(boattest::kUseSeconds + 1);
  ASSERT_EQ(TaggableEquipmentItem::TotalTaggedCount(), 1);
  // Closes the thermometer's reading, which would otherwise still be up at the PanelShown check
  // below.
  ClickAway();
  // 45 s lies after the nudge's time of 30 s and before the 120-second session's warning just past
  // 90 s, so any panel showing here would have to be the nudge.
  RunSessionTo(45);
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(Boat().timeTubeHintShowed);
}

// The limit is 10 s and the thermometer is clicked at about 9 s. Its use lasts 2 s and half a
// second follows, so the end comes at about 11.5 s and not at 10 s.
TEST_F(BoatSessionTest, TimeUpDuringAnAnimationEndsHalfASecondAfterItAsCompleted) {
  StartSession(TwoInstruments(10));
  RunSessionTo(9);
  Tag("Thermometer");
  // Read from the clock after the click, because aiming and clicking take frames of their own and
  // the session is then already past 9 s.
  const float tagged = Boat().DiveTimer()->CurrentTime();
  RunSessionTo(10.5f);
  EXPECT_EQ(Boat().gameState, State::InProgress) << "the limit waits for the thermometer";
  while (Boat().gameState == State::InProgress) Frame();
  const float ended = Boat().DiveTimer()->CurrentTime();
  // The lower bound allows no early end; the upper one leaves three frames for the steps between
  // the click, the animation and the end.
  EXPECT_GE(ended, tagged + boattest::kUseSeconds + 0.5f);
  EXPECT_LE(ended, tagged + boattest::kUseSeconds + 0.5f + 3 * kStep);
  EXPECT_TRUE(Boat().timeTriggeredEnd);
  EXPECT_EQ(ReportsTo("/vrEndDive"), 1u);
  // The point is reported complete although one of the two required items was never checked.
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
}

TEST_F(BoatSessionTest, AllRequiredCheckedEndsAtOnceWhateverTimeIsLeft) {
  StartSession(TwoInstruments());
  Tag("Thermometer");
  Run(boattest::kUseSeconds + 1);
  ClickAway();
  Tag("pH Meter");
  // Stops on the frame of the second check, so the state is tested with no further frame in
  // between. The 20-second guard is far below the 120-second limit, so time cannot be what ended
  // the session.
  while (TaggableEquipmentItem::TaggedRequiredCount() < 2 && Boat().DiveTimer()->CurrentTime() < 20)
    Frame();
  EXPECT_EQ(Boat().gameState, State::Complete);
  EXPECT_FALSE(Boat().timeTriggeredEnd);
  const auto reports = Reports();
  ASSERT_GE(reports.size(), 2u);
  // The order matters here: the end of the dive is reported before the completion of the point,
  // and nothing follows them.
  EXPECT_EQ(reports[reports.size() - 2], "/vrEndDive");
  EXPECT_EQ(reports.back(), "/vrPointComplete");
  EXPECT_EQ(PanelTitle(), "All checked") << "the end panel";
  // A last click on an item after the end reports nothing more and ends nothing twice.
  Run(1);
  Tag("pH Meter");
  Run(boattest::kUseSeconds + 1);
  EXPECT_EQ(ReportsTo("/vrEndDive"), 1u);
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
}

TEST_F(BoatSessionTest, WalkingFollowsTheLevelGazeAndACutsceneStopsIt) {
  StartSession(TwoInstruments());
  Transform& body = Object("Player").transform();
  Camera::main()->transform().LookAt({0, -3, 4});  // down at the deck, ahead
  platform::Input::SetMouseButton(0, true);
  Run(0.5f);  // a click until it has been held for 0.3 s
  // The first half second covers the time until the press counts as held, so the distance is
  // measured over one full second of walking, which at two metres a second gives 2 m.
  const Vector3 start = body.position();
  Run(1);
  const Vector3 walked = body.position() - start;
  EXPECT_NEAR(walked.z, 2, 1e-3) << "two metres a second, however steep the look";
  EXPECT_NEAR(walked.y, 0, 1e-5) << "looking down does not sink the student";
  EXPECT_NEAR(walked.x, 0, 1e-5);

  Boat().ReleaseCameraControl();
  const Vector3 held = body.position();
  Run(0.5f);
  // Handing over the camera stops the body at once, unlike letting go of the button, after which a
  // slide of up to half a metre is accepted below.
  EXPECT_NEAR(Vector3::Distance(body.position(), held), 0, 1e-5)
      << "a held button cannot walk out of a cutscene";
  Boat().RegainCameraControl();
  Run(0.5f);
  platform::Input::SetMouseButton(0, false);
  const Vector3 released = body.position();
  Run(2);
  const Vector3 stopped = body.position();
  EXPECT_LT(Vector3::Distance(stopped, released), 0.5f) << "a short slide";
  Run(1);
  EXPECT_LT(Vector3::Distance(body.position(), stopped), 1e-3f) << "then still";
}

TEST_F(BoatSessionTest, TheLateStepCallsTheCutsceneEveryFrameOnlyWhileItHoldsTheCamera) {
  StartSession(TwoInstruments());
  int calls = 0, changes = 0;
  Boat().onControlCamera.Subscribe([&](EquipmentBoatPlayerController&) { ++calls; });
  Boat().onCameraControlChanged.Subscribe([&](EquipmentBoatPlayerController& b) {
    ++changes;
    EXPECT_EQ(&b, &Boat());
  });
  Run(0.5f);
  EXPECT_EQ(calls, 0);
  Boat().ReleaseCameraControl();
  EXPECT_FALSE(Boat().HasCameraControl());
  Run(0.5f);
  // Half a second is four frames of an eighth of a second, with one call in each. The count
  // staying at 4 after control returns shows that the calls stop.
  EXPECT_EQ(calls, 4);
  Boat().RegainCameraControl();
  Run(0.5f);
  EXPECT_EQ(calls, 4);
  // One change for giving up the camera and one for getting it back.
  EXPECT_EQ(changes, 2);
}

TEST_F(BoatSessionTest, ASecondVisitInOneRunIsServedAfreshByItsOwnController) {
  StartSession(TwoInstruments());
  Tag("Thermometer");
  // The use takes 2 s and settling another half second, so 2.25 s leaves the boat in between, with
  // the item counted but its settling still under way.
  Run(boattest::kUseSeconds + 0.25f);  // checked, and still settling
  ASSERT_EQ(TaggableEquipmentItem::TaggedRequiredCount(), 1);
  SceneManager::LoadScene("MainMenu");
  Run(1);

  StartSession(TwoInstruments());
  // These counters, the last tagged item and the event belong to the class and not to a scene's
  // objects, so they would carry over from the first visit if nothing reset them.
  EXPECT_EQ(TaggableEquipmentItem::TotalTaggedCount(), 0);
  EXPECT_EQ(TaggableEquipmentItem::TaggedRequiredCount(), 0);
  EXPECT_EQ(TaggableEquipmentItem::RequiredCount(), 2);
  EXPECT_EQ(TaggableEquipmentItem::CurrentlyAnimating(), 0);
  EXPECT_EQ(TaggableEquipmentItem::LastTagged(), nullptr);
  EXPECT_EQ(TaggableEquipmentItem::onTaggedAllRequired.Count(), 1u) << "only this visit listens";
  // The transport still holds the first visit's reports, so the end of this visit is measured as
  // an increase.
  const size_t endsBefore = ReportsTo("/vrEndDive");
  for (const char* name : {"Thermometer", "pH Meter"}) {
    Tag(name);
    Run(boattest::kUseSeconds + 1);
    ClickAway();
  }
  EXPECT_EQ(Boat().gameState, State::Complete) << "both items checked again on this visit";
  EXPECT_EQ(ReportsTo("/vrEndDive"), endsBefore + 1);
  // One first look at the thermometer on the first visit and two on the second, where the
  // thermometer counts as new again.
  EXPECT_EQ(ReportsTo("/viewedBoatEquipment"), 3u) << "each visit reports its own first looks";
}

}  // namespace

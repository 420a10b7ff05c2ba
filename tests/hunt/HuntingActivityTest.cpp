// The hunt as the student plays it: spots that hunt when first looked at, the count of watched
// hunts on the panels, the bar and the reports, the beacon, the hints, the time limit, walking,
// and spots leaving the reef once watched.
#include <gtest/gtest.h>

#include <string>

#include "HuntFixture.h"
#include "dive/GameManager.h"
#include "dive/InfoPanel.h"
#include "dive/TagRewardSFXPlayer.h"
#include "hunt/GuideSpotlight.h"
#include "hunt/HuntingSpot.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

using namespace hunttest;
using HuntingActivity::HuntingSpot;
using State = PlayerController::GameState;

namespace {

constexpr const char* kGoodJob = "Good job!";
constexpr const char* kStuck = "Stuck?";

std::string Field(const std::vector<std::pair<std::string, std::string>>& form,
                  const std::string& name) {
  for (const auto& [k, v] : form)
    if (k == name) return v;
  return "<none>";
}

int RewardSoundsPlaying() {
  int playing = 0;
  for (const auto& source : HuntTest::Hunt().RewardPlayer()->Sources())
    playing += source->isPlaying() && source->clip && source->clip->name == "Reward";
  return playing;
}

float DiveTime() {
  return HuntTest::Hunt().DiveTimer()->CurrentTime();
}

class HuntingActivityTest : public HuntTest {
 protected:
  // Frames until the "Stuck?" hint shows; the dive time it came at, or -1.
  float RunUntilHint(float seconds) {
    for (float t = 0; t < seconds; t += kStep) {
      Frame();
      if (ShownPanel().first == kStuck) return DiveTime();
    }
    return -1;
  }
  void Dismiss() {
    LookAtOpenWater();
    Click();
  }
};

TEST_F(HuntingActivityTest, LookingAtASpotStartsItsHuntWithoutAClickAndOnlyOnce) {
  StartHunt(ThreeSpots());
  LookAtSpot("B");
  Frame();
  HuntingSpot& b = SpotNamed("B");
  EXPECT_TRUE(b.IsHunting());
  EXPECT_EQ(RewardSoundsPlaying(), 1);
  EXPECT_TRUE(Hunt().hideReticleUnlessLookingUp) << "the reticle waits for a look upwards";
  EXPECT_EQ(Hunt().WatchTarget(), &b);

  // Passes during the hunt and after it start nothing more.
  LookAtOpenWater();
  Frame();
  LookAtSpot("B");
  Frame();
  RunUntilWatched("B");
  LookAtOpenWater();
  Frame();
  LookAtSpot("B");
  Run(3);
  EXPECT_EQ(ReportsTo("/viewedAnimation"), 1u);
  EXPECT_EQ(Hunt().ViewedPairCount(), 1);
  EXPECT_FALSE(b.IsHunting());
  EXPECT_FALSE(Hunt().hideReticleUnlessLookingUp);
  EXPECT_EQ(Hunt().WatchTarget(), nullptr);
}

TEST_F(HuntingActivityTest, TwoHuntsAtOnceAreEachCounted) {
  StartHunt(ThreeSpots());
  LookAtSpot("A");
  Frame();
  LookAtSpot("C");
  Frame();
  EXPECT_TRUE(SpotNamed("A").IsHunting());
  EXPECT_TRUE(SpotNamed("C").IsHunting());
  LookAtOpenWater();
  RunUntilWatched("A");
  RunUntilWatched("C");

  EXPECT_EQ(Hunt().ViewedPairCount(), 2);
  const auto forms = FormsTo("/viewedAnimation");
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(Field(forms[0], "whichAnimation"), "0");
  EXPECT_EQ(Field(forms[1], "whichAnimation"), "1");
  // The bar lights hunts in the order watched.
  for (const auto& [picture, shown] : {std::pair{"Snail1", false},
                                       {"Snail1_Found", true},
                                       {"Snail2", false},
                                       {"Snail2_Found", true},
                                       {"Snail3", true},
                                       {"Snail3_Found", false}})
    EXPECT_EQ(PictureShown(picture), shown) << picture;
  EXPECT_EQ(ShownPanel(),
            (std::pair<std::string, std::string>{
                kGoodJob, "You watched 2 of the 3 snails hunt. Try to find others."}));
  EXPECT_EQ(Hunt().gameState, State::InProgress);
}

TEST_F(HuntingActivityTest, PanelsCountTheHuntsAndTheLastOneEndsTheActivityWithoutGoodJob) {
  StartHunt(ThreeSpots());
  for (const auto& [spot, text] :
       {std::pair{"A", "You watched 1 of the 3 snails hunt. Try to find others."},
        {"B", "You watched 2 of the 3 snails hunt. Try to find others."}}) {
    SCOPED_TRACE(spot);
    LookAtSpot(spot);
    RunUntilWatched(spot);
    EXPECT_EQ(ShownPanel(), (std::pair<std::string, std::string>{kGoodJob, text}));
    EXPECT_TRUE(Hunt().TheInfoPanel()->IsClickToContinueVisible());
    Dismiss();
    EXPECT_EQ(ShownPanel().first, "");
  }
  LookAtSpot("C");
  RunUntilWatched("C");
  EXPECT_EQ(Hunt().gameState, State::Complete);
  EXPECT_EQ(ShownPanel().first, kEndTitle);
  EXPECT_EQ(ReportsTo("/viewedAnimation"), 3u);
  EXPECT_EQ(ReportsTo("/vrEndDive"), 1u);
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
}

TEST_F(HuntingActivityTest, HintsComeAfterTheBaseTimeThenTwiceThatAndNeverSooner) {
  Reef reef = ThreeSpots();
  reef.baseHintTime = 2;  // raised to the shortest allowed, 5 seconds
  StartHunt(reef);
  EXPECT_EQ(RunUntilHint(10), 5.0f);
  EXPECT_EQ(ShownPanel().second,
            "Find the next snail by following the snail's trail or the light beacon!");
  Dismiss();
  EXPECT_EQ(RunUntilHint(20), 15.0f);
}

TEST_F(HuntingActivityTest, NoHintWhileTheWatchedSpotHuntsAndAHuntsEndRestartsTheClock) {
  Reef reef = ThreeSpots();
  reef.baseHintTime = 5;
  reef.catchSeconds = 12;
  StartHunt(reef);
  Run(1);
  LookAtSpot("A");
  const float started = DiveTime();  // the pointer comes before this frame's clock
  Frame();
  EXPECT_EQ(Hunt().LastHuntingSpotTime(), started) << "the start of a hunt is progress";
  LookAtOpenWater();
  for (float t = 0; t < 11; t += kStep) {
    Frame();
    ASSERT_NE(ShownPanel().first, kStuck) << "at " << DiveTime();
  }
  RunUntilWatched("A");
  const float ended = DiveTime();
  EXPECT_EQ(Hunt().LastHuntingSpotTime(), ended);
  Dismiss();
  EXPECT_EQ(RunUntilHint(10), ended + 5);
}

TEST_F(HuntingActivityTest, TheBeaconLightsOverTheNextSpotInListOrderUnlessItIsGone) {
  StartHunt(ThreeSpots());
  Run(3);
  EXPECT_FALSE(Beacon().IsOn()) << "no beacon before the first hunt";

  // C first, out of list order: a second after its end the beacon marks B, the second spot.
  LookAtSpot("C");
  RunUntilWatched("C");
  LookAtOpenWater();
  Run(0.875f);
  EXPECT_FALSE(Beacon().IsOn());
  Frame();
  ASSERT_TRUE(Beacon().IsOn());
  const platform::Transform& light = Beacon().transform();
  EXPECT_EQ(light.position(), (platform::Vector3{0, 6, 8})) << "over B, at its own height";
  EXPECT_EQ(light.localScale, (platform::Vector3{1.5f, 1.5f, 10}));

  // Turned away, C leaves the reef; looking at B puts the beacon out, narrowing.
  const platform::Ref<HuntingSpot> c(&SpotNamed("C"));
  Look({0, 0, -8});
  Frame();
  EXPECT_FALSE(c) << "C left once out of view";
  LookAtSpot("B");
  Frame();
  EXPECT_TRUE(Beacon().IsOn());
  EXPECT_LT(light.localScale.x, 1.5f);
  EXPECT_EQ(light.localScale.x, light.localScale.y);
  Run(1);
  EXPECT_FALSE(Beacon().IsOn());
  EXPECT_FALSE(Beacon().gameObject().activeSelf());

  // B's end counts the second hunt: the third spot in the list is C, gone, so no beacon.
  RunUntilWatched("B");
  Run(2);
  EXPECT_FALSE(Beacon().IsOn());
  EXPECT_FALSE(SpotNamed("A").watched);
}

TEST_F(HuntingActivityTest, TheBeaconMarksNoSpotWhoseHuntIsAlreadyOver) {
  StartHunt(ThreeSpots());
  // B first: the second spot in the list is B itself, watched and still in view.
  LookAtSpot("B");
  RunUntilWatched("B");
  LookAtOpenWater();
  Run(2);
  EXPECT_FALSE(Beacon().IsOn());
}

TEST_F(HuntingActivityTest, TheTimeLimitEndsTheHuntCompletedAndALateHuntEndsNothingAgain) {
  Reef reef;
  reef.spots = {{"A", {0, -1.5f, 8}}};
  reef.diveLength = 10;
  reef.catchSeconds = 4;
  StartHunt(reef);
  Run(8);
  LookAtSpot("A");
  Frame();
  LookAtOpenWater();
  for (int i = 0; i < 40 && Hunt().gameState != State::Complete; ++i) Frame();
  ASSERT_EQ(Hunt().gameState, State::Complete);
  EXPECT_EQ(DiveTime(), 10.0f);
  EXPECT_TRUE(SpotNamed("A").IsHunting()) << "a hunt remains";
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
  EXPECT_EQ(ShownPanel().first, kEndTitle);

  // The hunt still ends and counts; the end stands as it was.
  RunUntilWatched("A");
  EXPECT_EQ(ReportsTo("/viewedAnimation"), 1u);
  EXPECT_EQ(ReportsTo("/vrEndDive"), 1u);
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
  EXPECT_EQ(ShownPanel().first, kEndTitle);
}

TEST_F(HuntingActivityTest, WalkingIsLevelAndSlowerLookingDownAndAHeldPressLeavesNewPanels) {
  Reef reef = ThreeSpots();
  reef.baseHintTime = 5;
  StartHunt(reef);
  platform::Transform& diver = Hunt().transform();
  Look(diver.position() + platform::Vector3{0, 0, 10});
  const platform::Vector3 before = diver.position();
  Hold(16);
  const float level = diver.position().z - before.z;
  EXPECT_GT(level, 2.0f);
  // Sixty degrees down: half the walk, and no sinking.
  Look(diver.position() + platform::Vector3{0, -0.866f, 0.5f});
  const platform::Vector3 middle = diver.position();
  Hold(16);
  EXPECT_NEAR(diver.position().z - middle.z, level * 0.5f, 1e-3f);
  EXPECT_EQ(diver.position().y, before.y);
  EXPECT_EQ(diver.position().x, before.x);

  // The hint comes up during a long press: that press leaves it, a new click closes it.
  Look(diver.position() + platform::Vector3{0, 0, 10});
  Hold(24);
  EXPECT_EQ(ShownPanel().first, kStuck);
  Click();
  EXPECT_EQ(ShownPanel().first, "");
}

TEST_F(HuntingActivityTest, AWatchedSpotLeavesOnceOutOfViewAndKeepsItsGazingTime) {
  StartHunt(ThreeSpots());
  LookAtSpot("A");
  Run(0.5f);
  LookAtOpenWater();
  RunUntilWatched("A");
  const platform::Ref<HuntingSpot> a(&SpotNamed("A"));
  EXPECT_EQ(a->TotalGazingTime(), 0.5f);
  Run(2);
  ASSERT_TRUE(a) << "still in view";
  Look({0, 0, -8});
  Frame();
  EXPECT_FALSE(a);
  EXPECT_EQ(Hunt().HuntingSpots()[0].spot.get(), nullptr);
  EXPECT_EQ(Hunt().HuntingSpots()[0].TotalGazingTime(), 0.5f);
  EXPECT_TRUE(SpotNamed("B").gameObject().activeSelf()) << "spots not watched stay";
}

TEST_F(HuntingActivityTest, SpotsAreGatheredShownOrHiddenInHierarchyOrderAndShown) {
  Reef reef = ThreeSpots();
  reef.spots[0].active = false;
  Load(reef);
  Frame();
  const auto& spots = Hunt().HuntingSpots();
  ASSERT_EQ(spots.size(), 3u);
  for (size_t i = 0; i < spots.size(); ++i) {
    ASSERT_TRUE(spots[i].spot);
    EXPECT_EQ(spots[i].spot->name(), reef.spots[i].name);
    EXPECT_TRUE(spots[i].spot->gameObject().activeSelf());
  }
  EXPECT_EQ(GameManager::HuntPlayerController(), &Hunt());
  EXPECT_EQ(GameManager::DiveAndTagPlayerController(), nullptr);
}

}  // namespace

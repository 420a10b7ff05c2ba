// Tagging in the gamified dive, against a stand-in for the game controller: what a tag sounds,
// gains and ends, and when the reef is only scenery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiveFixture.h"
#include "dive/GameManager.h"
#include "dive/GamifiedDiveController.h"
#include "dive/OrganismBar.h"
#include "dive/PointPopup.h"
#include "dive/TagRewardSFXPlayer.h"
#include "dive/TaggableOrganism.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/EventTrigger.h"

using namespace platform;

namespace {

// The game as tagging sees it: scripted outcomes, and a record of what it was asked.
class StandInGame : public Bluecrest::GamifiedDiveController {
 public:
  // The organism asks this before a tag may count, so setting it to false turns the reef into
  // scenery.
  bool playing = true;
  // Returned unchanged for each counted creature, so a test sets it before it tags.
  Bluecrest::TagOutcome next;
  std::vector<std::string> counted;
  int missions = 0;

  bool IsPlaying() const override { return playing; }
  // Records the display name, not the name of the scene object: tagging the object "Clownfish A"
  // adds "Clownfish".
  Bluecrest::TagOutcome CountTaggedCreature(const TaggableOrganism& o) override {
    counted.push_back(o.DisplayName());
    return next;
  }
  TagRewardSFXPlayer* RewardPlayer() const override {
    return GetComponentInChildren<TagRewardSFXPlayer>();
  }
  void MissionCompleted() override { ++missions; }
};
// Registering the class lets a scene description create it by name, which is how LoadGame puts it
// on the diver in place of the educational controller.
REEFSCOPE_COMPONENT(StandInGame);

class GamifiedTaggingTest : public divetest::DiveTest {
 protected:
  // The default bar stays in the scene, so that a test can show that gamified tags leave it unlit.
  void LoadGame() {
    divetest::Reef reef{{{"Clownfish A", "Clownfish", "SecondaryConsumer", {0, 0, 5}},
                         {"Idol", "Moorish Idol", "SecondaryConsumer", {-3, 0, 5}}},
                        {"Clownfish", "Clownfish_Tagged"}};
    reef.gamified = true;
    reef.controller = "StandInGame";
    Load(reef);
    Frame();
    // Subscribed only after the scene has loaded and run a frame, so heard holds just the gains
    // that the test itself causes.
    GameManager::onPointsGained.Subscribe([this](int points) { heard.push_back(points); });
  }
  static StandInGame& Game() { return *Object("Player").GetComponent<StandInGame>(); }
  // The clip of every tag sound started so far, in no particular order.
  static std::vector<std::string> Sounds() {
    // A source adds its clip's name once per play, so a sound that wrongly started twice shows up
    // as two entries. The name is that of the clip the source holds now.
    std::vector<std::string> clips;
    for (const auto& source : Game().RewardPlayer()->Sources())
      for (int i = 0; i < source->playCount; ++i) clips.push_back(source->clip->name);
    return clips;
  }
  // Gives -1 when there is no popup, which keeps that case apart from a popup that shows 0 points.
  static int PopupPoints() {
    SceneObject* popup = SceneObject::Find("PointPopup(Clone)");
    return popup ? popup->GetComponent<PointPopup>()->Points() : -1;
  }
  std::vector<int> heard;
};

TEST_F(GamifiedTaggingTest, TheRegistryFindsTheGameOnTheDiver) {
  LoadGame();
  // The diver carries a gamified controller that is not the educational one, so exactly one of the
  // two typed accessors may find it.
  EXPECT_EQ(GameManager::GamifiedPlayerController(), &Game());
  EXPECT_EQ(GameManager::DiveAndTagPlayerController(), nullptr);
  EXPECT_TRUE(GameManager::IsGamifiedVersion());
}

TEST_F(GamifiedTaggingTest, ATagSoundsGainsAndEndsTheGameAsItsOutcomeSays) {
  struct Case {
    const char* what;
    Bluecrest::TagOutcome outcome;
    const char* clip;
    int points;
    int missions;
  };
  // The first flag of the outcome decides the clip and whether 1000 or 0 points are gained, the
  // second whether MissionCompleted is called. The middle row still expects one popup and one call
  // to the listeners, both with 0.
  const Case cases[] = {
      {"rewarded", {true, false}, "Reward", 1000, 0},
      {"not rewarded: a popup of 0 all the same", {false, false}, "NoReward", 0, 0},
      {"the tag that completes the set", {true, true}, "Reward", 1000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // The fixture object outlives the TearDown and SetUp called by hand, so gains recorded for the
    // previous row have to be cleared here.
    heard.clear();
    LoadGame();
    Game().next = c.outcome;
    Tag("Clownfish A");
    EXPECT_EQ(Game().counted, std::vector<std::string>{"Clownfish"});
    EXPECT_EQ(Sounds(), std::vector<std::string>{c.clip});
    EXPECT_EQ(PopupPoints(), c.points);
    EXPECT_EQ(heard, std::vector<int>{c.points});
    EXPECT_EQ(Game().missions, c.missions);
    TaggableOrganism& fish = OrganismNamed("Clownfish A");
    EXPECT_TRUE(fish.HasBeenTagged());
    EXPECT_FALSE(fish.EventTrigger()->enabled()) << "the organism stops hearing the pointer";
    // The educational dive reports its tags and lights the bar, and neither may happen when the
    // gamified controller handles the tag.
    EXPECT_EQ(ReportsTo("/taggedOrganism"), 0u) << "nothing reaches the dashboard";
    EXPECT_EQ(OrganismBar::HowManyTaggedItems(), 0) << "nor lights the bar";
  }
}

TEST_F(GamifiedTaggingTest, TheReefIsSceneryOutsideAGameAndWhilePaused) {
  LoadGame();
  Game().playing = false;
  Tag("Clownfish A");
  EXPECT_FALSE(OrganismNamed("Clownfish A").HasBeenTagged()) << "before the game";

  Game().playing = true;
  // A time scale of 0 is what opening the buoy sets. Playing is true again at this point, so the
  // pause alone has to block the tag. The scale is put back at once so that the last part runs
  // unpaused.
  Time::SetTimeScale(0);
  Tag("Clownfish A");
  Time::SetTimeScale(1);
  EXPECT_FALSE(OrganismNamed("Clownfish A").HasBeenTagged()) << "paused at the buoy";
  EXPECT_TRUE(Game().counted.empty());
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(Sounds().empty());

  Tag("Clownfish A");
  // A successful tag switches the event trigger off. Turning it on again lets the second click
  // reach the organism, which must then refuse by its own record of having been tagged.
  OrganismNamed("Clownfish A").EnableEvents();
  Tag("Clownfish A");
  EXPECT_EQ(Game().counted.size(), 1u) << "an organism counts once";
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace

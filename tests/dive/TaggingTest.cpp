/*
 * Plays whole dives through the student's view and clicks to check what tagging an organism does
 * to the card, the picture bar, the reward sound, the reports and the state of the dive. Each test
 * builds a small reef, starts the dive, aims and clicks, then reads the results from the scene and
 * from the captured reports. A reef's bar list holds two pictures for a kind, the plain one and
 * the "_Tagged" one that replaces it. The dive goes on until the pictured kinds are all tagged, so
 * a test picks its reef by whether the bar can fill.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DiveFixture.h"
#include "dive/FoodPyramidPanel.h"
#include "dive/OrganismBar.h"
#include "dive/OrganismTagging.h"
#include "dive/TagRewardSFXPlayer.h"
#include "dive/TaggableOrganism.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;
using State = PlayerController::GameState;
using Field = std::pair<std::string, std::string>;

namespace {

// Compared with the logged warning as a whole, so the wording here has to follow the code that
// logs it.
constexpr const char* kNoBar =
    "There was no OrganismBar found in the scene. Unable to perform this action.";

// Two clownfish and a Moorish idol; the bar asks for clownfish and the idol.
divetest::Reef TwoKinds() {
  // An organism is given by object name, display name, level and position. The two clownfish share
  // a display name, which is what makes them one kind for the bar.
  return {{{"Clownfish A", "Clownfish", "SecondaryConsumer", {0, 0, 5}},
           {"Clownfish B", "Clownfish", "SecondaryConsumer", {3, 0, 5}},
           {"Idol", "Moorish Idol", "SecondaryConsumer", {-3, 0, 5}}},
          {"Clownfish", "Clownfish_Tagged", "Moorish Idol", "Moorish Idol_Tagged"}};
}

class TaggingTest : public divetest::DiveTest {
 protected:
  static FoodPyramidPanel& Pyramid() { return *Dive().TheFoodPyramidPanel(); }
  static std::string CardTitle() { return Pyramid().titleText->text; }
  static bool Shown(const std::string& picture) { return Object(picture).activeSelf(); }
  // Every sound the tag player started, and the clip of the last one.
  static int SoundsPlayed(std::string* lastClip = nullptr) {
    // Sums the play counts of the sources. The clip is taken from the last source in the list that
    // has played, so it is exact when a single sound was played, as where it is asked for.
    int played = 0;
    for (const auto& source : Dive().RewardPlayer()->Sources()) {
      played += source->playCount;
      if (lastClip && source->playCount > 0) *lastClip = source->clip->name;
    }
    return played;
  }
  std::string Field(const std::string& name) const {
    for (const auto& f : LastForm("/taggedOrganism"))
      if (f.first == name) return f.second;
    // A missing field gives a value that no expected one equals, so the check fails with a
    // readable message.
    return "<absent>";
  }
};

TEST_F(TaggingTest, OnlyTheFirstOfAKindLightsTheBarButEveryOneIsReported) {
  StartDive(TwoKinds());
  Tag("Clownfish A");
  EXPECT_TRUE(Pyramid().IsVisible());
  EXPECT_EQ(CardTitle(), "Clownfish");
  EXPECT_EQ(Pyramid().contentText->text,
            "\nTrophic Level:\n<i>Secondary Consumer</i>\n\nClownfish A lives here.");
  EXPECT_TRUE(Pyramid().IsClickToContinueVisible());
  std::vector<bool> levels;
  for (const char* l : {"Level1", "Level2", "Level3", "Level4"})
    levels.push_back(Object(l).GetComponent<Image>()->enabled());
  // Secondary Consumer is the third of four levels, so just the third image is on, and the report
  // below gives "3" as the pyramid location.
  EXPECT_EQ(levels, (std::vector<bool>{false, false, true, false})) << "its own level only";
  EXPECT_EQ(ReportsTo("/taggedOrganism"), 1u);
  EXPECT_EQ(Field("creatureName"), "Clownfish");
  EXPECT_EQ(Field("pyramidLocation"), "3");
  EXPECT_EQ(Field("location"), "(0.0, 0.0, 5.0)");
  EXPECT_FALSE(Shown("Clownfish"));
  EXPECT_TRUE(Shown("Clownfish_Tagged"));
  std::string clip;
  EXPECT_EQ(SoundsPlayed(&clip), 1);
  EXPECT_EQ(clip, "Reward");
  EXPECT_TRUE(OrganismNamed("Clownfish A").HasBeenTagged());
  EXPECT_EQ(OrganismNamed("Clownfish A").TaggedLocation(), Vector3(0, 0, 5));

  // Looking away from the fish first makes this click a plain one that closes the card, not
  // another tag.
  Look({0, 0, -5});  // open water
  Click();
  EXPECT_FALSE(Pyramid().IsVisible()) << "a later click closes the card";

  Tag("Clownfish B");
  EXPECT_EQ(CardTitle(), "Clownfish");
  EXPECT_EQ(ReportsTo("/taggedOrganism"), 2u) << "the second of a kind is reported too";
  EXPECT_EQ(Field("location"), "(3.0, 0.0, 5.0)");
  EXPECT_EQ(SoundsPlayed(), 1) << "but plays no reward";
  // The bar counts kinds, not organisms: two clownfish are tagged by now, but the count stays 1.
  EXPECT_EQ(OrganismBar::HowManyTaggedItems(), 1);

  Tag("Clownfish A");
  EXPECT_TRUE(Pyramid().IsVisible()) << "a tagged organism shows its card again";
  EXPECT_EQ(ReportsTo("/taggedOrganism"), 2u) << "and is not reported again";
  // The idol is still untagged, so the bar is not full and the dive runs on.
  EXPECT_EQ(Dive().gameState, State::InProgress);
}

TEST_F(TaggingTest, AFullBarWaitsForAFreshClickWithTheClockStopped) {
  StartDive(TwoKinds());
  Tag("Clownfish A");
  Look(Object("Idol").transform().position());
  // Held for three frames instead of clicked: the first frame tags the idol, and the button is
  // still down when the bar is full. That same press must not count as the click that ends the
  // dive.
  Hold(3);  // the press that completes the bar goes on for a while
  ASSERT_EQ(Dive().gameState, State::Transitioning);
  EXPECT_EQ(CardTitle(), "Moorish Idol") << "the last card is up";
  const float clock = Dive().DiveTimer()->CurrentTime();
  // Far longer than the change could need; the state and the clock must both stand still until the
  // click below.
  Run(200);
  EXPECT_EQ(Dive().gameState, State::Transitioning) << "the time limit no longer ends it";
  EXPECT_EQ(Dive().DiveTimer()->CurrentTime(), clock);
  EXPECT_EQ(ReportsTo("/vrEndDive"), 0u);
  Click();
  EXPECT_EQ(Dive().gameState, State::Complete);
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
}

TEST_F(TaggingTest, OrganismsOffTheBarAreReportedWithTheirCardAndNoReward) {
  struct Case {
    const char* what;
    divetest::Reef reef;
    std::string title;
  };
  const Case cases[] = {
      {"a kind the bar does not ask for",
       {{{"Fish", "Lionfish", "TertiaryConsumer", {0, 0, 5}}}, {"Clownfish", "Clownfish_Tagged"}},
       "Lionfish"},
      {"no display name: its object's name",
       {{{"Mystery", "", "Producer", {0, 0, 5}}}, {"Clownfish", "Clownfish_Tagged"}},
       "Mystery"},
      {"no bar in the scene",
       {{{"Fish", "Clownfish", "SecondaryConsumer", {0, 0, 5}}}, {}, /*bar=*/false},
       "Clownfish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test framework has already run SetUp once and will run TearDown once more at the end, so
    // each case tears down first and then sets up. That keeps the calls paired and gives each case
    // a fresh scene and no old reports.
    TearDown();
    SetUp();
    StartDive(c.reef);
    // Starts after the dive is running, so the warning looked for below must come from the tag
    // itself.
    LogCapture log;
    Tag(c.reef.organisms[0].name);
    EXPECT_EQ(CardTitle(), c.title);
    EXPECT_EQ(ReportsTo("/taggedOrganism"), 1u);
    EXPECT_EQ(Field("creatureName"), c.title);
    EXPECT_EQ(SoundsPlayed(), 0);
    EXPECT_EQ(Dive().gameState, State::InProgress) << "the bar is never complete";
    EXPECT_EQ(OrganismBar::HowManyTaggedItems(), 0);
    // The warning is expected exactly when the reef has no bar; a kind the bar does not ask for
    // passes without it.
    EXPECT_EQ(log.Has(LogLevel::Warning, kNoBar), !c.reef.bar);
  }
}

TEST_F(TaggingTest, ClicksDoNothingWhileThePauseMenuIsOpen) {
  StartDive(TwoKinds());
  // Opens the pause menu, after which the click on the fish must leave the card, the bar, the
  // reports and the sounds as they were.
  Dive().ClickHandler_Buoy();
  Tag("Clownfish A");
  EXPECT_FALSE(Pyramid().IsVisible());
  EXPECT_FALSE(OrganismNamed("Clownfish A").HasBeenTagged());
  EXPECT_EQ(ReportsTo("/taggedOrganism"), 0u);
  EXPECT_TRUE(Shown("Clownfish"));
  EXPECT_EQ(SoundsPlayed(), 0);
}

TEST_F(TaggingTest, TagsCountOnTheStartPressAndAfterTheEnd) {
  // StartDive would click the start panel away itself. Here the panel is left up so that the
  // tagging click is also the start click.
  Load(TwoKinds());
  RunToStartPanel();
  // The start click lands on the fish in view: it starts the dive and tags the fish.
  Tag("Clownfish A");
  EXPECT_EQ(Dive().gameState, State::InProgress);
  EXPECT_TRUE(OrganismNamed("Clownfish A").HasBeenTagged());
  EXPECT_EQ(ReportsTo("/taggedOrganism"), 1u);
  EXPECT_TRUE(Shown("Clownfish_Tagged"));
  EXPECT_EQ(SoundsPlayed(), 1);

  // Quitting makes the dive Complete before the bar is full. The idol then fills it, and its tag
  // is still shown and reported, but the dive is not reported as completed.
  Dive().ClickHandler_BuoyQuit();
  Tag("Idol");  // fills the bar after the end
  EXPECT_TRUE(OrganismNamed("Idol").HasBeenTagged());
  EXPECT_EQ(CardTitle(), "Moorish Idol");
  EXPECT_EQ(ReportsTo("/taggedOrganism"), 2u);
  EXPECT_TRUE(Shown("Moorish Idol_Tagged"));
  EXPECT_EQ(Dive().gameState, State::Complete) << "a full bar never reopens an ended dive";
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 0u);
}

// These functions build text without a scene, so no fixture is needed. A level name of two words
// gets a space between them.
TEST(OrganismTaggingText, LevelsReadAsStudentsSayThem) {
  using L = FoodPyramid::ConsumerLevel;
  EXPECT_EQ(OrganismTagging::LevelName(L::Producer), "Producer");
  EXPECT_EQ(OrganismTagging::LevelName(L::PrimaryConsumer), "Primary Consumer");
  EXPECT_EQ(OrganismTagging::LevelName(L::TertiaryConsumer), "Tertiary Consumer");
  EXPECT_EQ(OrganismTagging::CardText(L::Producer, ""), "\nTrophic Level:\n<i>Producer</i>")
      << "no information, no blank lines";
}

}  // namespace

// Counting the reef's creatures, the rules of what each mode rewards, and the running score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamifiedFixture.h"
#include "dive/GameManager.h"
#include "dive/TaggableOrganism.h"
#include "gamified/CreatureCounter.h"
#include "gamified/ScoreText.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Text.h"

using namespace Bluecrest;

namespace {

// A reef of every kind: two clownfish, a venomous lionfish, a venomous cone snail, a clam, a
// seagrass, a venomous plant-like oddity (not an animal), a hidden shark and an untagged rock.
constexpr const char* kReef = R"json([
  {"name": "Clownfish", "tag": "Taggable Organism", "components": [{"type": "TaggableOrganism",
    "displayName": "Clownfish", "points": 1000, "isAnimalia": true, "isVertebrate": true}]},
  {"name": "Clownfish (2)", "tag": "Taggable Organism", "components": [{"type": "TaggableOrganism",
    "displayName": "Clownfish", "points": 1000, "isAnimalia": true, "isVertebrate": true}]},
  {"name": "Lionfish", "tag": "Taggable Organism", "components": [{"type": "TaggableOrganism",
    "displayName": "Lionfish", "points": 2000, "isAnimalia": true, "isVertebrate": true,
    "isVenomous": true}]},
  {"name": "Cone", "tag": "Taggable Organism", "components": [{"type": "TaggableOrganism",
    "displayName": "Conus geographus", "points": 2500, "isAnimalia": true, "isVenomous": true}]},
  {"name": "Clam", "tag": "Taggable Organism", "components": [{"type": "TaggableOrganism",
    "displayName": "Giant Clam", "points": 1500, "isAnimalia": true}]},
  {"name": "Seagrass", "tag": "Taggable Organism", "components": [{"type": "TaggableOrganism",
    "displayName": "Tape Seagrass", "points": 500}]},
  {"name": "Stinging Weed", "tag": "Taggable Organism", "components": [{"type": "TaggableOrganism",
    "displayName": "Stinging Weed", "points": 500, "isVenomous": true}]},
  {"name": "Shark", "tag": "Taggable Organism", "active": false, "components": [{"type":
    "TaggableOrganism", "displayName": "Reef Shark", "points": 2500, "isAnimalia": true,
    "isVertebrate": true}]},
  {"name": "Rock", "components": [{"type": "TaggableOrganism", "displayName": "Rock"}]}
])json";

// Turns a CreatureCounter into a Counts, so a single EXPECT_EQ checks the five trackers together,
// once for what the scene holds (Totals) and once for what has been tagged (Found).
class CountingTest : public gamifiedtest::SceneTest {
 protected:
  static TaggableOrganism& Organism(const std::string& name) { return Get<TaggableOrganism>(name); }
  // The tests fill this by position, so the order of the fields is part of every expected value:
  // {7, 2, 2, 2, 3} reads as organisms, plants, venomous, invertebrates, vertebrates. Reordering
  // them would silently change what the tables mean.
  struct Counts {
    int organisms, plants, venomous, invertebrates, vertebrates;
    bool operator==(const Counts&) const = default;
  };
  static Counts Totals(const CreatureCounter& c) {
    return {c.organisms.Total(), c.plants.Total(), c.venomous.Total(), c.invertebrates.Total(),
            c.vertebrates.Total()};
  }
  static Counts Found(const CreatureCounter& c) {
    return {c.organisms.Found(), c.plants.Found(), c.venomous.Found(), c.invertebrates.Found(),
            c.vertebrates.Found()};
  }
};

TEST_F(CountingTest, TheCounterCountsTheShownOrganismsByKind) {
  Load(kReef);
  // The counter reads the loaded scene as it is constructed, so the scene has to be loaded first.
  const CreatureCounter counter;
  // Seven tagged and active: two clownfish, lionfish, cone snail, clam, seagrass and weed. The
  // plants are seagrass and weed, the venomous animals lionfish and cone, the invertebrates cone
  // and clam, the vertebrates both clownfish and the lionfish. A venomous animal is counted twice
  // over, so the kinds do not add up to the organisms.
  EXPECT_EQ(Totals(counter), (Counts{7, 2, 2, 2, 3}))
      << "the hidden shark and the untagged rock are left out; a venomous plant is no venomous "
         "animal";
  // Both clownfish pay: 1000 + 1000 + 2000 + 2500 + 1500 + 500 + 500.
  EXPECT_EQ(counter.MaxPoints(), 9000);
  EXPECT_EQ(counter.UniqueAnimalCount(), 4) << "two clownfish are one kind";
  EXPECT_EQ(counter.UniquePlantCount(), 2);
  // One name per kind: the four animals and the two plants.
  EXPECT_EQ(counter.OrganismNames().size(), 6u);
  // A static count taken from the scene and not from any counter, which is why marking the clam
  // moves it from 0 to 1 while the counter above stays const.
  EXPECT_EQ(CreatureCounter::CountOrganismsTagged(), 0);
  Organism("Clam").MarkTagged();
  EXPECT_EQ(CreatureCounter::CountOrganismsTagged(), 1);
}

TEST_F(CountingTest, EachModeRewardsItsOwnKindAndEveryTagIsCounted) {
  Load(kReef);
  struct Case {
    const char* organism;
    GameMode mode;
    bool rewarded;
    Counts found;
  };
  // A tag raises the found counts of whatever the organism is, whether or not the mode pays for
  // it. The weed in Venomous mode raises both plants and venomous, although the totals leave it
  // out of the venomous animals. Mode None pays for nothing and still counts.
  const Case cases[] = {
      {"Clownfish", GameMode::Vertebrates, true, {1, 0, 0, 0, 1}},
      {"Clam", GameMode::Vertebrates, false, {1, 0, 0, 1, 0}},
      {"Lionfish", GameMode::Vertebrates, true, {1, 0, 1, 0, 1}},
      {"Cone", GameMode::Invertebrates, true, {1, 0, 1, 1, 0}},
      {"Seagrass", GameMode::Invertebrates, false, {1, 1, 0, 0, 0}},
      {"Clownfish", GameMode::Venomous, false, {1, 0, 0, 0, 1}},
      {"Stinging Weed", GameMode::Venomous, true, {1, 1, 1, 0, 0}},
      {"Seagrass", GameMode::Freeplay, true, {1, 1, 0, 0, 0}},
      {"Clam", GameMode::Timed, true, {1, 0, 0, 1, 0}},
      {"Lionfish", GameMode::None, false, {1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // A new counter for each case, so the found counts show one tag alone.
    CreatureCounter counter;
    const TagOutcome outcome = counter.CountTagged(Organism(c.organism), c.mode);
    EXPECT_EQ(outcome.rewarded, c.rewarded) << c.organism << " in " << GameModeName(c.mode);
    // One tag can't complete a mission here: the smallest set on this reef has two members.
    EXPECT_FALSE(outcome.missionComplete) << c.organism << " in " << GameModeName(c.mode);
    EXPECT_EQ(Found(counter), c.found) << c.organism << " in " << GameModeName(c.mode);
  }
}

TEST_F(CountingTest, TheTagThatCompletesTheModesSetCompletesTheMission) {
  Load(kReef);
  CreatureCounter counter;
  // Keeps only whether the tag completed the mission. CountTagged doesn't refuse an organism it
  // has already counted, so the clam can be passed in twice below.
  auto tag = [&](const char* name, GameMode mode) {
    return counter.CountTagged(Organism(name), mode).missionComplete;
  };
  EXPECT_FALSE(tag("Clownfish", GameMode::Vertebrates));
  EXPECT_FALSE(tag("Clam", GameMode::Vertebrates));
  EXPECT_FALSE(tag("Clownfish (2)", GameMode::Vertebrates));
  EXPECT_FALSE(tag("Clam", GameMode::Vertebrates)) << "an unrewarded tag never completes it";
  // The third of three vertebrates, after both clownfish. The two clam tags between them raised
  // other counts only.
  EXPECT_TRUE(tag("Lionfish", GameMode::Vertebrates));

  CreatureCounter venomous;
  // One of a total of two. The lionfish then makes it two of two, and the mission ends with the
  // cone snail never tagged.
  EXPECT_FALSE(venomous.CountTagged(Organism("Stinging Weed"), GameMode::Venomous).missionComplete);
  EXPECT_TRUE(venomous.CountTagged(Organism("Lionfish"), GameMode::Venomous).missionComplete)
      << "the venomous plant counted towards the two venomous animals";

  // A creature hidden while counting still counts when tagged: the set can complete early.
  CreatureCounter early;
  // Shown only after `early` has counted, so its vertebrate total stays at three. Shark, clownfish
  // and lionfish then reach it with the second clownfish still untagged.
  Object("Shark").SetActive(true);
  EXPECT_FALSE(early.CountTagged(Organism("Shark"), GameMode::Vertebrates).missionComplete);
  EXPECT_FALSE(early.CountTagged(Organism("Clownfish"), GameMode::Vertebrates).missionComplete);
  EXPECT_TRUE(early.CountTagged(Organism("Lionfish"), GameMode::Vertebrates).missionComplete);
}

// Needs no scene or engine, since a tracker is just a total and a found count.
TEST(CreatureTrackerTest, PercentagesOfAnEmptyKindAreZero) {
  CreatureTracker t;
  // With a total of zero there is nothing to divide by, and the answer is 0 instead of a NaN.
  EXPECT_EQ(t.PercentageFound(), 0.0f);
  EXPECT_EQ(t.WholePercentFound(), 0);
  for (int i = 0; i < 3; ++i) t.IncreaseTotalCountOfCreatures();
  t.FoundCreature();
  t.FoundCreature();
  EXPECT_FLOAT_EQ(t.PercentageFound(), 2.0f / 3.0f);
  // Two of three is 66.67 percent, cut down and not rounded to 67.
  EXPECT_EQ(t.WholePercentFound(), 66);
  t.Reset();
  EXPECT_EQ(t.Total(), 0);
  EXPECT_EQ(t.Found(), 0);
}

constexpr const char* kScore = R"json([
  {"name": "GameManager", "components": [{"type": "GameManager", "isGamifiedVersion": true}]},
  {"name": "Score Text", "components": [{"type": "Text", "text": "Score: 0"},
    {"type": "Animator", "controller": "ScorePop"}, {"type": "Bluecrest.ScoreText"}]},
  {"name": "Plain Score", "components": [{"type": "Text"}, {"type": "Bluecrest.ScoreText"}]}
])json";

TEST_F(CountingTest, TheScoreRisesWithEveryAwardAndShowsAsItsAnimationPlays) {
  Load(kScore);
  Frame();
  auto& shown = Get<platform::Text>("Score Text");
  auto& score = Get<ScoreText>("Score Text");
  // Raised on the static event, as an award in a dive would be, so both score displays hear it
  // without the test calling either.
  GameManager::onPointsGained.Raise(1000);
  // The points change as soon as the event is raised. Only the shown text waits for the animation.
  EXPECT_EQ(score.Points(), 1000);
  EXPECT_EQ(shown.text, "Score: 0") << "the text changes as the gain animation plays";
  Frame();
  EXPECT_TRUE(Get<platform::Animator>("Score Text")
                  .GetCurrentAnimatorStateInfo(0)
                  .IsName(ScoreText::PointGainId));
  // Four steps of an eighth of a second, enough for the gain animation to reach the change of
  // text.
  Run(0.5f);
  EXPECT_EQ(shown.text, "Score: 1000");

  GameManager::onPointsGained.Raise(0);
  Frame();
  EXPECT_TRUE(Get<platform::Animator>("Score Text")
                  .GetCurrentAnimatorStateInfo(0)
                  .IsName(ScoreText::PointGainId))
      << "no points still play the gain";
  EXPECT_EQ(Get<platform::Text>("Plain Score").text, "Score: 1000")
      << "a display without an animation shows the score at once";

  // Unlike an award, a reset changes the text at once: no frame runs before the next check.
  score.ResetScore();
  EXPECT_EQ(shown.text, "Score: 0");
  EXPECT_EQ(score.Points(), 0);
}

}  // namespace

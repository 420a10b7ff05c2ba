// The texts of the gamified dive: the summary with its time bonus, the time taken, the buoy.
#include <gtest/gtest.h>

#include <string>

#include "GamifiedFixture.h"
#include "gamified/CreatureCounter.h"
#include "gamified/PhilippinesGameController.h"
#include "session/TimeTracker.h"

using namespace Bluecrest;
using Game = PhilippinesGameController;

namespace {

// Checks the gamified dive's texts by calling the controller's static functions directly with
// chosen times, modes and counts, so no game has to be played. The summary test loads no organisms
// and fills the counter's trackers by hand, which makes each percentage and bonus follow from
// numbers in the test.
TEST(FormatTimeForEnd, ReadsMinutesAndSecondsAsASentence) {
  struct Case {
    float time;
    const char* text;
  };
  // Fractions of a second are dropped, and a part that comes to zero is left out. Exactly 120
  // keeps the space after "minutes", and half a second leaves nothing at all; the summaries below
  // repeat both.
  const Case cases[] = {{65.4f, "1 minute and 5 seconds"},
                        {120, "2 minutes "},
                        {30.7f, "30 seconds"},
                        {0.5f, ""},
                        {61, "1 minute and 1 second"},
                        {125, "2 minutes and 5 seconds"}};
  for (const Case& c : cases) EXPECT_EQ(Game::FormatTimeForEnd(c.time), c.text) << c.time;
}

TEST(BuoyText, TheClockCountsDownAgainstTheClockAndUpOtherwise) {
  Tidemark::TimeTracker timed(180);
  timed.currentTime = 55;
  // 180 - 55 leaves 125 seconds, written 2:05. The time left has no leading zero on its minutes,
  // while the time counted up does: 65 seconds reads 01:05.
  EXPECT_EQ(Game::BuoyText(GameMode::Timed, timed, 1500), "TIME LEFT \n2:05\n\n1500");
  // A limit of -1 stands for a dive without one.
  Tidemark::TimeTracker open(-1);
  open.currentTime = 65;
  EXPECT_EQ(Game::BuoyText(GameMode::Freeplay, open, 250), "TIME \n01:05\n\n250");
  Tidemark::TimeTracker mode(180);
  mode.currentTime = 600.5f;
  EXPECT_EQ(Game::BuoyText(GameMode::Venomous, mode, 0), "DIVE\nOVER\n\n0");
  mode.currentTime = 179.9f;
  EXPECT_EQ(Game::BuoyText(GameMode::Venomous, mode, 0), "TIME \n02:59\n\n0");
  // A tenth of a second is left, which shows as 0:00 while the dive isn't over yet.
  EXPECT_EQ(Game::BuoyText(GameMode::Timed, mode, 0), "TIME LEFT \n0:00\n\n0");
}

// Counts set by hand: found and total of organisms and of the three kinds.
class SummaryTest : public gamifiedtest::SceneTest {
 protected:
  static void Set(CreatureTracker& t, int found, int total) {
    // Starts from zero, so a tracker can be set a second time, as the organisms are below.
    t.Reset();
    for (int i = 0; i < total; ++i) t.IncreaseTotalCountOfCreatures();
    for (int i = 0; i < found; ++i) t.FoundCreature();
  }
};

TEST_F(SummaryTest, TheSummaryNamesWhatWasFoundAndTheBonusRewardsTimeLeft) {
  CreatureCounter counter;  // an empty scene: every count is set below
  Set(counter.vertebrates, 4, 6);
  Set(counter.invertebrates, 5, 5);
  Set(counter.venomous, 0, 0);
  Set(counter.organisms, 9, 12);
  struct Case {
    const char* what;
    GameMode mode;
    int score;
    float elapsed;
    std::string text;
    int percent;
  };
  // Percentages are cut down: 4 of 6 gives 66. The one bonus here is for a finished set: 180 -
  // 137.5 leaves 42.5 seconds, times 250 is 10625, and 7500 + 10625 makes 18125. Timed, Freeplay
  // and None go by all organisms, 9 of 12 or 75%. Running out the clock leaves out the time taken.
  const Case cases[] = {
      {"a mode game short of its set", GameMode::Vertebrates, 4000, 125,
       "Final Score: 4000\n<size=\"11\">\nYou found 4 of the 6 vertebrate organisms\n in 2 "
       "minutes and 5 seconds.</size>",
       66},
      {"a mode game finished with 42.5 s left", GameMode::Invertebrates, 7500, 137.5f,
       "Final Score: 18125\n<size=\"13\">Score: 7500 + time bonus: 10625</size>\n<size=\"11\">\n"
       "You found all the invertebrate organisms\n in 2 minutes and 17 seconds.</size>",
       100},
      {"a kind with none on the reef counts 0%", GameMode::Venomous, 0, 30.7f,
       "Final Score: 0\n<size=\"11\">\nYou found 0 of the 0 venomous organisms\n in 30 "
       "seconds.</size>",
       0},
      {"against the clock, out of time", GameMode::Timed, 9000, 180,
       "Final Score: 9000\n<size=\"11\">\nYou found 75% of the organisms.</size>", 75},
      {"free play counts every organism, at a whole minute", GameMode::Freeplay, 9000, 120,
       "Final Score: 9000\n<size=\"11\">\nYou found 75% of the organisms\n in 2 minutes .</size>",
       75},
      {"no mode chosen", GameMode::None, 0, 0.5f,
       "Final Score: 0\n<size=\"11\">\nYou found 75% of the organisms\n in .</size>", 75},
  };
  for (const Case& c : cases) {
    const Game::Summary s = Game::Summarize(c.mode, &counter, c.score, c.elapsed, 180);
    EXPECT_EQ(s.text, c.text) << c.what;
    EXPECT_EQ(s.percent, c.percent) << c.what;
    // Holds for every case, since the bonus is zero wherever none is earned.
    EXPECT_EQ(s.finalScore, c.score + s.bonus) << c.what;
  }

  Set(counter.organisms, 12, 12);
  const Game::Summary all = Game::Summarize(GameMode::Timed, &counter, 12000, 95, 180);
  EXPECT_EQ(all.text,
            "Final Score: 12000\n<size=\"11\">\nYou found all of the organisms\n in 1 minute and "
            "35 seconds.</size>")
      << "everything found against the clock: the time taken, and no bonus";
  EXPECT_EQ(all.bonus, 0);

  // A null counter is allowed and reads as 0 of 0, as for a kind with none on the reef.
  const Game::Summary none = Game::Summarize(GameMode::Vertebrates, nullptr, 100, 10, 180);
  EXPECT_EQ(none.percent, 0) << "nothing counted yet";
  EXPECT_NE(none.text.find("You found 0 of the 0 vertebrate organisms"), std::string::npos);
}

}  // namespace

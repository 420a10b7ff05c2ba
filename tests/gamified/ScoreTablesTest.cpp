// The device score tables as the preference store holds them, and the rows of the score sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamified/ScoreBoard.h"
#include "gamified/ScoreTracker.h"
#include "platform/base/Log.h"
#include "platform/storage/Prefs.h"

using namespace Bluecrest;
using platform::Prefs;

namespace {

// Checks how the score tracker orders, names, stores and recovers its table, and the exact strings
// the sign builds from scores. A tracker reads its mode's key when it is constructed and writes it
// on each add, so several tests build a second tracker to see what was really stored. The row and
// heading tests call static functions and need neither a store nor a scene.
class ScoreTrackerTest : public ::testing::Test {
 protected:
  // Starts each test with an empty store in memory, so no table carries over from one test to the
  // next.
  void SetUp() override { Prefs::UseMemory(); }

  static std::vector<int> Scores(const ScoreTracker& t) {
    std::vector<int> out;
    for (const ScoreData& d : t.TopScores()) out.push_back(d.score);
    return out;
  }
  static std::vector<std::string> Names(const ScoreTracker& t) {
    std::vector<std::string> out;
    for (const ScoreData& d : t.TopScores()) out.push_back(d.playerName);
    return out;
  }
};

TEST_F(ScoreTrackerTest, TheFirstGameIsBCR0AtTheTopAndIsStoredInItsModesKey) {
  ScoreTracker table(GameMode::Vertebrates);
  // The result is the place in the table, counted from 1. The stored name is the given prefix plus
  // the number of earlier records, hence BCR0.
  EXPECT_EQ(table.AddTopScore(4000, 66, 125.3f, "BCR", "none"), 1);
  // Compared as a whole string, so a changed field name, field order or number format fails here;
  // tables already saved depend on these names.
  EXPECT_EQ(Prefs::GetString("scores-Vertebrates"),
            R"({"Items":[{"score":4000,"percentFound":66,"timeSpent":125.3,)"
            R"("playerName":"BCR0","playerID":"none"}]})");
  const ScoreTracker reread(GameMode::Vertebrates);
  EXPECT_EQ(Scores(reread), std::vector<int>{4000}) << "read back at construction";
  EXPECT_EQ(reread.GameModeOfScores(), GameMode::Vertebrates);
  // A tracker built without a mode reports Freeplay but keeps its own key, apart from
  // "scores-Freeplay".
  EXPECT_EQ(ScoreTracker().StoreKey(), "scores-TopScore");
  EXPECT_EQ(ScoreTracker().GameModeOfScores(), GameMode::Freeplay);
}

TEST_F(ScoreTrackerTest, RecordsGoAboveEqualScoresAndAreNamedByHowManyCameBefore) {
  ScoreTracker table(GameMode::Timed);
  struct Add {
    int score;
    int position;
  };
  // The second 3000 goes above the first and takes place 1; 2000 then stands below both and takes
  // place 3.
  const Add adds[] = {{3000, 1}, {1000, 2}, {3000, 1}, {2000, 3}};
  for (const Add& a : adds)
    EXPECT_EQ(table.AddTopScore(a.score, 50, 10, "BCR", "none"), a.position);
  EXPECT_EQ(Scores(table), (std::vector<int>{3000, 3000, 2000, 1000}));
  EXPECT_EQ(Names(table), (std::vector<std::string>{"BCR2", "BCR0", "BCR3", "BCR1"}))
      << "the newer equal score is above; the fourth record is BCR3 wherever it stands";
  EXPECT_EQ(table.GetScoreAt(0), 3000);
  // An index outside the table, at either end, gives -1, the value the row formatter takes as no
  // score.
  EXPECT_EQ(table.GetScoreAt(4), -1);
  EXPECT_EQ(table.GetScoreAt(-1), -1);
}

TEST_F(ScoreTrackerTest, AFullTableDropsAScoreBelowAllAndStillStoresItself) {
  ScoreTracker table(GameMode::Freeplay);
  // Fills all ten places with 1000 down to 100, named BCR0 to BCR9.
  for (int i = 10; i >= 1; --i) table.AddTopScore(i * 100, 100, 60, "BCR", "none");
  Prefs::SetString("scores-Freeplay", "stale");  // proves the table is written again
  // Returns -1 for a score that gets no place, yet the table is saved, replacing the stale text.
  EXPECT_EQ(table.AddTopScore(50, 10, 60, "BCR", "none"), -1);
  EXPECT_EQ(table.ScoreCount(), ScoreTracker::MAX_SCORES);
  EXPECT_EQ(Scores(ScoreTracker(GameMode::Freeplay)).back(), 100) << "stored, unchanged";

  // 550 goes below 1000, 900, 800, 700 and 600, so it is sixth; 100 drops out and 200 becomes the
  // last.
  EXPECT_EQ(table.AddTopScore(550, 10, 60, "BCR", "none"), 6);
  EXPECT_EQ(table.ScoreCount(), 10) << "the tenth falls off";
  EXPECT_EQ(Scores(table).back(), 200);
  // Index 5 is place 6. The number is 10 and not 11 because the rejected 50 used none up.
  EXPECT_EQ(table.TopScores()[5].playerName, "BCR10");
}

TEST_F(ScoreTrackerTest, AnUnreadableStoredTableIsKeptAsideAndTheTableStartsEmpty) {
  // Three ways to be unreadable: not JSON at all, a list where an object is expected, and Items
  // that is not a list.
  for (const char* stored : {"{not json", R"([{"score":1}])", R"({"Items":7})"}) {
    SCOPED_TRACE(stored);
    // Clears the copy set aside by the previous case, which could otherwise satisfy the check
    // below.
    Prefs::UseMemory();
    Prefs::SetString("scores-Venomous", stored);
    // Must exist before the tracker, which reads the table and warns in its constructor.
    platform::LogCapture log;
    ScoreTracker table(GameMode::Venomous);
    EXPECT_EQ(table.ScoreCount(), 0);
    EXPECT_EQ(Prefs::GetString("scores-Venomous.unreadable"), stored);
    EXPECT_TRUE(log.Contains("could not be read")) << "warned";
    table.AddTopScore(700, 20, 30, "BCR", "none");
    EXPECT_EQ(Prefs::GetString("scores-Venomous.unreadable"), stored) << "still kept";
  }
}

TEST(ScoreSignRows, DeviceTableRowsLineUpAsTheSignDrawsThem) {
  struct Case {
    int score, position, check;
    std::string row;
  };
  // Padding makes up for narrow characters: these rows fit 14 spaces, less two per digit, plus one
  // for each digit 1. So 4000 gets 6, 11000 gets 14 - 10 + 2 = 6 and 123456 gets 3. A missing
  // score is not coloured even when its position matches the check.
  const Case cases[] = {
      {4000, 2, -1, " 2.\t\t      4000"},
      {11000, 1, -1, "  1.\t\t      11000"},
      {4000, 2, 2, "<color=\"#EABD4B\"> 2.\t\t      4000</color>"},
      {123456, 10, -1, "10.\t\t   123456"},
      {0, 7, -1, " 7.\t\t" + std::string(12, ' ') + "0"},
      {-1, 3, -1, ""},
      {-1, 8, 8, "    \t\t            "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScoreBoard::FormatScoreFromPlayerPrefs(c.score, c.position, c.check), c.row)
        << c.score << " at " << c.position;
}

TEST(ScoreSignRows, LeaderboardRowsCarryRankAndNameAndBlankRowsFillTheRest) {
  EXPECT_EQ(ScoreBoard::FormatScoreFromOculusLeaderboard(4000, 3, "reefkid", false),
            "\n3.  \t    4000  \treefkid");
  // The newline stays outside the colour tag, and the rank is not padded as it is in device rows.
  EXPECT_EQ(ScoreBoard::FormatScoreFromOculusLeaderboard(11000, 1, "me", true),
            "\n<color=\"#EABD4B\">1.  \t    11000  \tme</color>");
  // A blank row keeps the newline and both tabs, so it still takes up a line with the same
  // columns.
  EXPECT_EQ(ScoreBoard::FormatScoreFromOculusLeaderboard(-1, 0, "", false),
            "\n   \t" + std::string(14, ' ') + "\t" + std::string(40, ' '));
}

TEST(ScoreSignRows, TheHeadingNamesTheModeAndWhatIsShown) {
  using F = ScoreBoard::DisplayFormat;
  // An empty body is replaced by the notice, whose newlines set it below the heading; a body with
  // rows is appended unchanged, as in the next check.
  EXPECT_EQ(ScoreBoard::SignText("", GameMode::Freeplay, F::Device),
            "<color=\"#AAAA00\"><size=\"20\">FREEPLAY TOP SCORES</size></color>"
            "\n\n\nNo scores yet!!\n\n");
  EXPECT_EQ(ScoreBoard::SignText("\nrow", GameMode::Venomous, F::OculusLeaderboard),
            "<color=\"#AAAA00\"><size=\"20\">VENOMOUS LEADERBOARD</size></color>\nrow");
}

}  // namespace

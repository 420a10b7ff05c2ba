// The hunt end to end: the game program, opened from the journal's link straight into the hunt,
// lets its autopilot play it against classroom services started here; the student's journal
// holds what happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"

namespace {

using apps_test::GameRun;

class HuntAutoplayTest : public apps_test::ClassroomTest {
 protected:
  void SetUp() override {
    ClassroomTest::SetUp();
    // The journal's link names the class, the student and the activity.
    ASSERT_NO_FATAL_FAILURE(FindKai());
  }

  // Plays the hunt as Kai, opened from the journal in a browser tab.
  GameRun PlayHunt(const std::string& mode) const {
    return apps_test::RunGame(
        Args("--autoplay=" + mode + " --platform web --page-url " +
             "'https://play.reefscope.example/?quicklaunch=REEF5&userid=" + kai + "&scene=hunt'"));
  }
};

TEST_F(HuntAutoplayTest, TheStudentWatchesEveryHuntAndTheJournalListsOnePerSpot) {
  const GameRun run = PlayHunt("play");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* said :
       {"autopilot: follows the snail trail", "autopilot: walks to the light beacon",
        "Title: Good job!", "You watched 2 of the 3 snails hunt.",
        "autopilot: every snail on the bar has hunted", "autopilot: done"})
    EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
  // Hunts are numbered from 0 on the wire and from 1 in the journal.
  size_t at = 0;
  for (const char* number : {"whichAnimation=0", "whichAnimation=1", "whichAnimation=2"}) {
    at = run.output.find(number, at);
    EXPECT_NE(at, std::string::npos) << number << "\n" << run.output;
  }
  const std::vector<std::string> hunts = Entries("viewedAnimation");
  ASSERT_EQ(hunts.size(), 3u) << JournalText();
  for (size_t i = 0; i < hunts.size(); ++i)
    EXPECT_EQ(hunts[i].rfind("Watched cone snail hunt " + std::to_string(i + 1) + " for ", 0), 0u)
        << hunts[i];
  EXPECT_EQ(Entries("pointComplete").size(), 1u) << JournalText();
  EXPECT_EQ(run.output.find("Title: Good job!", run.output.find("whichAnimation=2")),
            std::string::npos)
      << "the last hunt ends the activity without the panel";
}

TEST_F(HuntAutoplayTest, TheTimeRunningOutEndsTheHuntCompletedWithNoHuntWatched) {
  const GameRun run = PlayHunt("idle");
  ASSERT_EQ(run.status, 0) << run.output;
  const size_t hint = run.output.find("Title: Stuck?");
  const size_t end = run.output.find("/vrEndDive (sceneId=vrhunt)");
  ASSERT_NE(hint, std::string::npos) << run.output;
  ASSERT_NE(end, std::string::npos) << run.output;
  EXPECT_LT(hint, end);
  EXPECT_NE(run.output.find("/vrPointComplete (sceneId=vrhunt)"), std::string::npos);
  EXPECT_TRUE(Entries("viewedAnimation").empty()) << JournalText();
  EXPECT_EQ(Entries("pointComplete").size(), 1u) << JournalText();
}

}  // namespace

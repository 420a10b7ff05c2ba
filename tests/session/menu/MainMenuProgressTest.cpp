// The dashboard's progress answers as the menu reads them, and how often it asks again.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "sites/BoatSiteManager.h"
#include "sites/DiveSiteManager.h"

using namespace platform;
using namespace menutest;

namespace {

// Adds a sign-in helper to the menu fixture; the tests set the progress answer first, because
// signing in sends the first progress request.
class MainMenuProgressTest : public MenuTest {
 protected:
  // A one-scientist class signed in, its first progress answer handled.
  void SignInAlone() {
    // The class is registered in lower case and typed in capitals, so the lookup works on the
    // lower-cased code. The helper may run more than once in a test, as each Launch starts the
    // menu again.
    AddClass("one11", ClassAnswer("C-1", "Solo", {{"s4", "Kai", "Moana"}}, {}));
    Launch();
    SignIn("ONE11", "");
  }
};

TEST_F(MainMenuProgressTest, OnlyAPlainOneOpensAnActivityAndTheRegionReachesTheSites) {
  // Boat access arrives as the string "1" and site access as true, and neither counts: just the
  // number 1 opens an activity. The completion flags follow the same rule.
  SetProgress(
      R"({"lastData":"L7","data":{"uuid":"U-4","diveSite":"indo-pacific","vrViewHunt":1,)"
      R"("vrTagDive":1,"vrBoat":"1","vrSiteDive":true,"vrViewHuntDone":1,"vrTagDiveDone":"1"}})");
  SignInAlone();
  const GamePlayerInfo& record = GamePlayerInfo::Instance();
  EXPECT_EQ(record.UUID(), "U-4");
  // The answer's lower-case region is stored in capitals, the form RegionIndex needs to find index
  // 1 below.
  EXPECT_EQ(record.DiveSite(), "INDO-PACIFIC");
  EXPECT_TRUE(record.HuntAccess());
  EXPECT_TRUE(record.DiveAccess());
  EXPECT_FALSE(record.BoatAccess());
  EXPECT_FALSE(record.SitesAccess());
  EXPECT_TRUE(record.HuntCompleted());
  EXPECT_FALSE(record.DiveCompleted());
  EXPECT_TRUE(Unlocked(kDive));
  EXPECT_FALSE(Unlocked(kBoat));
  EXPECT_FALSE(Unlocked(kSites));
  EXPECT_EQ(TextAt(kSites), "SITES:\nINDO-PACIFIC");
  EXPECT_EQ(DiveSiteManager::Instance()->RegionIndex(), 1);
  EXPECT_EQ(DiveSiteManager::Instance()->SiteIndex(), 0);
  EXPECT_EQ(BoatSiteManager::Instance()->BoatSiteIndex(), 1);
  EXPECT_EQ(Menu().StatusCheckLastData(), "L7");
}

TEST_F(MainMenuProgressTest, RegionNamesGiveTheirIndexAndAnythingElseTheFirst) {
  // Matching is exact, so lower-case "indo-pacific" falls back to 0 like an unknown name; callers
  // must capitalise first.
  const std::pair<const char*, int> cases[] = {{"EASTERN PACIFIC", 0},  {"INDO-PACIFIC", 1},
                                               {"EASTERN ATLANTIC", 2}, {"ARCTIC", 0},
                                               {"indo-pacific", 0},     {"", 0}};
  for (const auto& [site, index] : cases)
    EXPECT_EQ(MainMenuController::RegionIndex(site), index) << site;
}

TEST_F(MainMenuProgressTest, ChecksAgainEvery15SecondsWhileLockedAnd120WhileUnfinished) {
  const struct {
    const char* name;
    std::string answer;
    int status;
    float interval;  // 0: no further check
  } cases[] = {
      {"one locked", ProgressAnswer("L1", "U", "EASTERN PACIFIC", {1, 1, 1, 0}, {0, 0, 0, 0}), 200,
       15},
      {"all open, one unfinished",
       ProgressAnswer("L1", "U", "EASTERN PACIFIC", {1, 1, 1, 1}, {1, 1, 1, 0}), 200, 120},
      {"all complete", ProgressAnswer("L1", "U", "EASTERN PACIFIC", {1, 1, 1, 1}, {1, 1, 1, 1}),
       200, 0},
      {"failure text", "database down", 500, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::UseMemory();
    SetProgress(c.answer, c.status);
    // Requests from earlier cases stay in the log, so each case counts from here.
    const size_t before = ProgressRequests().size();
    SignInAlone();
    ASSERT_EQ(ProgressRequests().size(), before + 1);
    const float answered = Time::time();
    EXPECT_EQ(Menu().StatusCheckInterval(), c.interval);
    if (c.interval == 0) {
      EXPECT_EQ(Menu().StatusCheckNextTime(), 0);
      // Longer than the longest interval of 120 seconds, so a check that was still scheduled would
      // show up.
      RunGameSeconds(150);
      EXPECT_EQ(ProgressRequests().size(), before + 1);
      continue;
    }
    // Due `interval` after the answer arrived, give or take the frame it was read on.
    EXPECT_NEAR(Menu().StatusCheckNextTime(), answered + c.interval, 2 * kFrame);
    // Stops three frames short of the due time, where no request may have been sent or be under
    // way. The six frames run next end three frames past it, which allows for the frame on which
    // the answer was read.
    RunUntilGameTime(Menu().StatusCheckNextTime() - 3 * kFrame);
    EXPECT_EQ(Http::Transport().InFlight(), 0u);
    EXPECT_EQ(ProgressRequests().size(), before + 1);
    RunGameSeconds(6 * kFrame);
    ASSERT_TRUE(WaitFor([&] { return ProgressRequests().size() == before + 2; }));
    const auto fields = ProgressRequests().back().Fields();
    // The marker L1 from the last answer with news goes back as "check". After the 500 failure
    // there is no marker, so the field is left out.
    if (c.status == 200)
      EXPECT_EQ(fields,
                (std::vector<FormField>{{"userId", "s4"}, {"courseId", "C-1"}, {"check", "L1"}}));
    else  // no answer with news yet, so nothing to send back
      EXPECT_EQ(fields, (std::vector<FormField>{{"userId", "s4"}, {"courseId", "C-1"}}));
  }
}

TEST_F(MainMenuProgressTest, AnswerWithoutNewsChangesNothing) {
  // Two activities are locked, so the menu keeps asking every 15 seconds and picks up each quiet
  // answer in turn.
  SetProgress(ProgressAnswer("L1", "U-4", "EASTERN ATLANTIC", {1, 1, 0, 0}, {0, 0, 0, 0}));
  SignInAlone();
  // In order: no data at all, an empty array in place of the data object, and two texts that are
  // not JSON.
  for (const char* quiet :
       {R"({"lastData":"L2"})", R"({"lastData":"L3","data":[]})", "error", "not json"}) {
    SCOPED_TRACE(quiet);
    SetProgress(quiet);
    // One second more than the interval, enough for one check to fall due and fetch the quiet
    // answer.
    RunGameSeconds(16);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GamePlayerInfo::Instance().UUID(), "U-4");
    EXPECT_TRUE(Unlocked(kDive));
    // L2 and L3 arrived without usable data, so the marker must stay at L1; moving it would tell
    // the server that news had been received.
    EXPECT_EQ(Menu().StatusCheckLastData(), "L1");
    EXPECT_EQ(Menu().StatusCheckInterval(), 15);
  }
}

}  // namespace

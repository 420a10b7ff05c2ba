// The score sign: the device tables everywhere but the standalone headset, and the platform's
// leaderboards there (a scripted platform service).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamifiedFixture.h"
#include "gamified/OculusCheck.h"
#include "gamified/ScoreBoard.h"
#include "gamified/ScoreTracker.h"
#include "platform/base/Log.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/xr/FakeHeadsetPlatform.h"

using namespace Bluecrest;
using platform::FakeHeadsetPlatform;
using Kind = FakeHeadsetPlatform::Request::Kind;

namespace {

// Drives the score sign through a small loaded scene and compares its text, icon, buttons and
// platform requests with what a player would see. ScoreBoardTest covers the device tables, where a
// submitted score shows at once. LeaderboardTest adds a scripted headset platform, whose answers
// reach the sign only when a further frame runs. Stored tables and scripted failures must be in
// place before LoadSign, because the sign chooses its source and first table while it starts up.
constexpr const char* kSign = R"json([
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Score Sign", "components": [{"type": "Bluecrest.ScoreBoard",
     "modeImages": ["Icon None", "Icon Vertebrates", "Icon Invertebrates", "Icon Venomous",
                    "Icon Freeplay", "Icon Timed"]}],
   "children": [
     {"name": "SignText", "components": [{"type": "Text", "text": "(sign)"}]},
     {"name": "ModeImage", "components": [{"type": "Image"}]},
     {"name": "PreviousScoreButton", "components": [{"type": "Button"}]},
     {"name": "NextScoreButton", "components": [{"type": "Button"}]},
     {"name": "FriendsToggle", "components": [{"type": "Toggle", "isOn": false,
        "onValueChanged": [{"target": "Score Sign", "method": "ToggleHandle_FriendsOnly"}]}]}]}
])json";

// Opening tags of the heading; each expectation adds the mode name, the kind of table and the
// closing tags.
const std::string kTitle = "<color=\"#AAAA00\"><size=\"20\">";

class ScoreBoardTest : public gamifiedtest::SceneTest {
 protected:
  // The extra frame lets the sign start and fill its text. Leaderboard tests run one more Frame
  // afterwards for the answer to arrive.
  void LoadSign() {
    Load(kSign);
    Frame();
  }
  static ScoreBoard& Sign() { return Get<ScoreBoard>("Score Sign"); }
  static std::string Shown() { return Get<platform::Text>("SignText").text; }
  static std::string Icon() { return Get<platform::Image>("ModeImage").sprite; }
  static bool ToggleShown() { return Object("FriendsToggle").activeSelf(); }
  // Goes through a separate tracker, which writes the preference store on each add, so the sign
  // under test finds the scores as if from earlier games.
  static void Store(GameMode mode, const std::vector<int>& scores) {
    ScoreTracker table(mode);
    for (int s : scores) table.AddTopScore(s, 50, 60, "BCR", "none");
  }
  // Positions count from 1, so the default check of -1 matches no row and nothing is coloured.
  static std::string Row(int score, int position, int check = -1) {
    return ScoreBoard::FormatScoreFromPlayerPrefs(score, position, check);
  }
};

TEST_F(ScoreBoardTest, TheDeviceShowsFreeplayFirstAndEachResultInItsModesTable) {
  Store(GameMode::Freeplay, {3000, 2000, 1000});
  // Seven scores with a gap between 5000 and 3000, so that the 4000 submitted below lands sixth,
  // at the top of the right column.
  Store(GameMode::Timed, {9000, 8000, 7000, 6000, 5000, 3000, 2000});
  LoadSign();
  EXPECT_FALSE(Object("PreviousScoreButton").activeSelf());
  EXPECT_FALSE(Object("NextScoreButton").activeSelf());
  EXPECT_FALSE(ToggleShown()) << "no friends on a device table";
  EXPECT_EQ(Icon(), "Icon Freeplay");
  // Each of the five left rows starts with a newline. Rows 4 and 5 are empty strings, which leaves
  // the two bare newlines at the end.
  EXPECT_EQ(Shown(), kTitle + "FREEPLAY TOP SCORES</size></color>\n" + Row(3000, 1) + "\n" +
                         Row(2000, 2) + "\n" + Row(1000, 3) + "\n\n")
      << "three rows, two empty ones, no right column";

  // The sign is still on Freeplay here, so this also checks that a result switches it to the mode
  // that was played.
  Sign().SubmitHiscore(GameMode::Timed, 4000, 66, 125.3f);
  EXPECT_EQ(Icon(), "Icon Timed");
  std::string body;
  const int timed[] = {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, -1, -1};
  // Places 1 to 5 stand on the left and 6 to 10 on the right: i = 1 pairs 9000 (index 0) with 4000
  // (index 5). Every row gets 6 as its check, but only place 6 matches it.
  for (int i = 1; i <= 5; ++i)
    body += "\n" + Row(timed[i - 1], i, 6) + "\t\t" + Row(timed[i + 4], i + 5, 6);
  EXPECT_EQ(Shown(), kTitle + "TIMED TOP SCORES</size></color>" + body);
  // Written out literally because the expectation above is built with the sign's own formatter and
  // would follow any change to its colouring.
  EXPECT_NE(Shown().find("<color=\"#EABD4B\"> 6.\t\t      4000</color>"), std::string::npos)
      << "the new record is picked out";
  // A fresh tracker reads the store, so eight entries show that the new score was saved and not
  // just drawn.
  EXPECT_EQ(ScoreTracker(GameMode::Timed).ScoreCount(), 8) << "and stored";
}

TEST_F(ScoreBoardTest, TheModesCycleFromVertebratesToTimedAndRound) {
  LoadSign();
  struct Case {
    GameMode from;
    bool next;
    const char* heading;
  };
  // None is a possible starting point but not a stop: next from Timed and previous from
  // Vertebrates both pass over it.
  const Case cases[] = {
      {GameMode::None, true, "VERTEBRATES"},  {GameMode::None, false, "TIMED"},
      {GameMode::Timed, true, "VERTEBRATES"}, {GameMode::Vertebrates, false, "TIMED"},
      {GameMode::Venomous, true, "FREEPLAY"}, {GameMode::Invertebrates, false, "VERTEBRATES"},
  };
  for (const Case& c : cases) {
    // Sets the starting mode afresh for each case, so no case depends on where the one before it
    // ended.
    Sign().ChangeDisplayToGameMode(c.from);
    c.next ? Sign().ClickHandler_NextMode() : Sign().ClickHandler_PrevMode();
    EXPECT_EQ(Shown(), kTitle + c.heading + " TOP SCORES</size></color>\n\n\nNo scores yet!!\n\n")
        << GameModeName(c.from) << (c.next ? " next" : " previous");
  }
}

// Fixture for the headset: the same sign and helpers, with a scripted platform and a signed-in
// user whose id is 77.
class LeaderboardTest : public ScoreBoardTest {
 protected:
  // The device name and the fake must be set before a test calls LoadSign, since the sign picks
  // between leaderboard and device table as it starts.
  void SetUp() override {
    ScoreBoardTest::SetUp();
    platform::XRSettings::SetLoadedDevice("oculus");
    fake = &FakeHeadsetPlatform::Install();
    fake->SetUser(77);
  }
  // Requests come in the order they were made, so front() is the one from start-up and back() the
  // latest.
  std::vector<FakeHeadsetPlatform::Request> Reads() const {
    return fake->RequestsOf(Kind::GetEntries);
  }
  // Set anew by each SetUp; a pointer kept from before a second SetUp must not be used.
  FakeHeadsetPlatform* fake = nullptr;
};

TEST_F(LeaderboardTest, AShortLeaderboardIsPaddedToFiveRowsAndTheFriendsToggleShows) {
  // Each entry is score, rank, user id and name. The second list marks who is a friend: Ana is
  // not, Bo is.
  fake->SetEntries("Freeplay", {{12000, 1, 5, "Ana"}, {4000, 2, 6, "Bo"}}, {false, true});
  LoadSign();
  Frame();
  EXPECT_TRUE(OculusCheck::IsUsingOculus());
  EXPECT_EQ(OculusCheck::CurrentUserId(), 77u);
  EXPECT_EQ(fake->RequestsOf(Kind::Initialize).at(0).name, "reefscope-development")
      << "the application as the deployment settings name it";
  // A score of -1 asks for a blank row; two entries therefore need three of these to make five.
  const std::string blank = ScoreBoard::FormatScoreFromOculusLeaderboard(-1, 0, "", false);
  EXPECT_EQ(Shown(), kTitle + "FREEPLAY LEADERBOARD</size></color>" +
                         ScoreBoard::FormatScoreFromOculusLeaderboard(12000, 1, "Ana", false) +
                         ScoreBoard::FormatScoreFromOculusLeaderboard(4000, 2, "Bo", false) +
                         blank + blank + blank);
  EXPECT_TRUE(ToggleShown());
  const auto first = Reads().front();
  EXPECT_EQ(first.name, "Freeplay");
  EXPECT_EQ(first.limit, 5);
  EXPECT_EQ(first.filter, platform::LeaderboardFilter::None);
  EXPECT_EQ(first.start, platform::LeaderboardStart::Top);

  // The click reaches the sign through the onValueChanged entry in the scene, so the wiring by
  // object and method name is tested too. The request goes out at once, the answer comes with the
  // next frame.
  Get<platform::Toggle>("FriendsToggle").OnPointerClick();
  EXPECT_EQ(Reads().back().filter, platform::LeaderboardFilter::Friends) << "asked again";
  Frame();
  // Bo keeps rank 2 from the full leaderboard; filtering does not number the rows again.
  EXPECT_EQ(Shown(), kTitle + "FREEPLAY LEADERBOARD</size></color>" +
                         ScoreBoard::FormatScoreFromOculusLeaderboard(4000, 2, "Bo", false) +
                         blank + blank + blank + blank);

  fake->SetEntries("Timed", {{100, 1, 9, "Old"}});
  // No frame runs between the two mode changes, so the Timed answer can only arrive once the sign
  // has moved on to Vertebrates.
  Sign().ChangeDisplayToGameMode(GameMode::Timed);
  Sign().ClickHandler_NextMode();
  Frame();
  EXPECT_EQ(Shown(), kTitle + "VERTEBRATES LEADERBOARD</size></color>\n\n\nNo scores yet!!\n\n")
      << "an answer for a mode no longer shown is left out";
  EXPECT_EQ(Icon(), "Icon Vertebrates");
}

TEST_F(LeaderboardTest, TheLeaderboardIsAskedForAgainEvery30Seconds) {
  LoadSign();
  Frame();
  // Counted from here so that the requests made during start-up do not matter.
  const size_t atStart = Reads().size();
  Run(29);
  EXPECT_EQ(Reads().size(), atStart);
  // 29 + 2 seconds passes the 30 second mark once; the 30 more below pass 60, which shows that the
  // timer repeats.
  Run(2);
  EXPECT_EQ(Reads().size(), atStart + 1);
  Run(30);
  EXPECT_EQ(Reads().size(), atStart + 2);
  EXPECT_EQ(Reads().back().name, "Freeplay");
}

TEST_F(LeaderboardTest, AResultIsWrittenWithItsFindingsAndTheStudentsRowPickedOut) {
  LoadSign();
  Frame();
  // Me and Cy have the same score, so only the user id, 77, can tell which row to colour.
  fake->SetEntries("Timed", {{9000, 1, 5, "Ana"}, {4000, 2, 77, "Me"}, {4000, 3, 8, "Cy"}});
  Sign().SubmitHiscore(GameMode::Timed, 4000, 66, 125.3f);
  // Checked before a frame runs: the write is sent within SubmitHiscore itself.
  const auto writes = fake->RequestsOf(Kind::WriteEntry);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].name, "Timed");
  EXPECT_EQ(writes[0].score, 4000);
  EXPECT_EQ(writes[0].extraData, "Found: 66% Time: 125.3");
  EXPECT_FALSE(writes[0].forceUpdate);
  EXPECT_EQ(ScoreTracker(GameMode::Timed).ScoreCount(), 1) << "the device table has it too";
  // Brings in the answer for the Timed table, which the sign asked for again after the result.
  Frame();
  EXPECT_NE(Shown().find(ScoreBoard::FormatScoreFromOculusLeaderboard(4000, 2, "Me", true)),
            std::string::npos);
  EXPECT_NE(Shown().find(ScoreBoard::FormatScoreFromOculusLeaderboard(4000, 3, "Cy", false)),
            std::string::npos)
      << "an equal score of someone else is not the student's";

  platform::LogCapture log;
  const std::string before = Shown();
  // The next mode's request fails, so the text, heading included, stays that of Timed.
  fake->FailEntries("offline");
  Sign().ClickHandler_NextMode();
  Frame();
  EXPECT_EQ(Shown(), before) << "an error keeps the text";
  EXPECT_TRUE(log.Has(platform::LogLevel::Error,
                      "*** ERROR: GetEntriesCallback() messages reported error. ***"));
}

TEST_F(LeaderboardTest, WithoutTheUserNoRowIsTheStudentsAndWithoutTheCoreOnlyTheDeviceCounts) {
  fake->FailUser("not signed in");
  // User id 0 is also what CurrentUserId gives when the sign-in fails, so a plain comparison of
  // ids would colour this row.
  fake->SetEntries("Freeplay", {{0, 1, 0, "Nobody"}});
  platform::LogCapture log;
  LoadSign();
  Frame();
  EXPECT_TRUE(log.Has(platform::LogLevel::Error, "*** ERROR: Could not get logged in user. ***"));
  EXPECT_EQ(OculusCheck::CurrentUserId(), 0u);
  EXPECT_NE(Shown().find(ScoreBoard::FormatScoreFromOculusLeaderboard(0, 1, "Nobody", false)),
            std::string::npos)
      << "user id 0 and score 0 is still not the student";

  // Rebuilds the fixture by hand for the second half. The framework's own TearDown then matches
  // this SetUp, and fake points to the new platform, so it must be scripted after this.
  TearDown();
  SetUp();
  fake->SetCoreStarts(false);
  LoadSign();
  Frame();
  EXPECT_TRUE(log.Has(platform::LogLevel::Error, "*** Scoreboard says: No Oculus... ***"));
  EXPECT_FALSE(OculusCheck::IsUsingOculus());
  // The placeholder from the scene is still there, so the sign has written nothing.
  EXPECT_EQ(Shown(), "(sign)") << "nothing until a game is entered";
  Sign().SubmitHiscore(GameMode::Venomous, 500, 10, 30);
  EXPECT_TRUE(fake->RequestsOf(Kind::WriteEntry).empty());
  // Without the platform core the result takes the device path: 500 is first and coloured, and
  // four empty rows follow.
  EXPECT_EQ(Shown(), kTitle + "VENOMOUS TOP SCORES</size></color>\n" + Row(500, 1, 1) + "\n\n\n\n");
}

}  // namespace

// Reports survive everything between being made and being answered: a run that dies, a run
// that quits, a damaged cache or preference file.
#include <gtest/gtest.h>

#include <fstream>

#include "DashboardFixture.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "support/Files.h"

using namespace platform;
using testsupport::RecordedRequest;
namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

class AwaitingAnswerTest : public dashtest::DashboardTest {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "awaiting-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    DashboardTest::SetUp();
    ASSERT_TRUE(Prefs::UseFile(folder / "prefs.json"));
  }
  void TearDown() override {
    DashboardTest::TearDown();
    Prefs::UseMemory();
    fs::remove_all(folder);
  }
  std::vector<RecordedRequest> Backlogs() const {
    std::vector<RecordedRequest> out;
    for (auto& r : server.Requests())
      if (r.path == "/api/backlogPoster") out.push_back(r);
    return out;
  }
  // The menu's start in a new run: the cache goes out when there is one.
  void StartOfTheNextRun() {
    StartEngine();
    if (DashboardPoster::IsThereStoredFailedPosts()) DashboardPoster::SubmitCacheOfFailedPosts();
  }

  fs::path folder;
};

TEST_F(AwaitingAnswerTest, AReportIsInItsJournalBeforeItGoesOutUntilItsAnswer) {
  server.Hold("/api/taggedOrganism");
  server.Reply("POST", "/api/taggedOrganism", 200, "ok");
  DashboardPoster::TaggedOrganism("(1.5, 0.0, -2.3)", 3, "Clownfish");
  // Already in the file when the call returns, before any frame sent it.
  const fs::path journal = folder / DashboardPoster::AWAITING_ANSWER_FILE;
  ASSERT_TRUE(Prefs::Sync());
  EXPECT_NE(ReadFile(journal).find("\"data\":\"Clownfish\""), std::string::npos);
  EXPECT_EQ(DashboardPoster::ReportsAwaitingAnswer(), 1u);
  ASSERT_TRUE(server.WaitForRequests(1));
  server.ReleaseHeld();
  ASSERT_TRUE(RunUntil([] { return DashboardPoster::ReportsAwaitingAnswer() == 0; }));
  EXPECT_FALSE(DashboardPoster::IsThereStoredFailedPosts());
}

// The run ends (killed, or quit before the answers came): what was awaiting an answer goes out
// with the backlog of the next run, each report once.
TEST_F(AwaitingAnswerTest, ReportsAnEarlierRunNeverHeardBackAboutGoOutWithTheBacklog) {
  server.Hold("/api/taggedOrganism");
  server.Hold("/api/vrEndDive");
  DashboardPoster::TaggedOrganism("(1.5, 0.0, -2.3)", 3, "Clownfish");
  DashboardPoster::EndDive("S1");
  ASSERT_TRUE(server.WaitForRequests(2));
  std::string tagged;
  for (const auto& r : server.Requests())
    if (r.path == "/api/taggedOrganism")
      tagged = FailedPostCache::FormEntry("/taggedOrganism", r.Fields());
  ASSERT_FALSE(tagged.empty());

  server.Reply("POST", "/api/backlogPoster", 200, "ok");
  StartOfTheNextRun();
  server.ReleaseHeld();
  ASSERT_TRUE(RunUntil([&] { return !Backlogs().empty(); }));
  const std::string data = Backlogs()[0].Fields()[0].value;
  EXPECT_NE(data.find(tagged), std::string::npos) << data;
  EXPECT_NE(data.find("/vrEndDive"), std::string::npos) << data;
  ASSERT_TRUE(RunUntil([] { return !DashboardPoster::IsThereStoredFailedPosts(); }));
  ASSERT_TRUE(Prefs::Sync());

  StartOfTheNextRun();  // nothing is left for a third run
  EXPECT_EQ(DashboardPoster::ReportsAwaitingAnswer(), 0u);
  RunFrames(5);
  EXPECT_EQ(Backlogs().size(), 1u);
}

TEST_F(AwaitingAnswerTest, ADamagedCacheEntryIsSetAsideOnceAndHoldsBackNothing) {
  const std::string good1 = FailedPostCache::UpdateEntry("/vrEndDive", "sceneId=S1&uuid=U-9");
  const std::string good2 = FailedPostCache::FormEntry("/vrPointComplete", {{"uuid", "U-9"}});
  const std::string cut = R"({"url":"/taggedOrganism","content":[{"section":"sceneId", "da)";
  const std::string noContent = R"({"url":"/vrEndDive"})";
  // Text that begins no entry belongs to the damaged entry before it.
  Prefs::SetString(FailedPostCache::PREF_NAME,
                   good1 + "," + cut + ",not json," + noContent + "," + good2);
  server.Reply("POST", "/api/backlogPoster", 200, "ok");
  LogCapture log;
  StartOfTheNextRun();
  ASSERT_TRUE(RunUntil([&] { return !Backlogs().empty(); }));
  EXPECT_EQ(Backlogs()[0].Fields()[0].value, "{\"data\":[" + good1 + "," + good2 + "]}");
  EXPECT_EQ(Prefs::GetString("failedPosts-damaged-1"), cut + ",not json");
  EXPECT_EQ(Prefs::GetString("failedPosts-damaged-2"), noContent);
  EXPECT_TRUE(log.Contains(cut));
  ASSERT_TRUE(RunUntil([] { return !DashboardPoster::IsThereStoredFailedPosts(); }));

  StartOfTheNextRun();  // set aside once: nothing more is set aside or sent
  EXPECT_FALSE(Prefs::HasKey("failedPosts-damaged-3"));
  RunFrames(5);
  EXPECT_EQ(Backlogs().size(), 1u);
}

// A preference file that could not be read was kept aside (by this version, or whole by an
// earlier one); its failed posts come back into the cache, once.
TEST_F(AwaitingAnswerTest, FailedPostsOfAPreferenceFileKeptAsideAreRecoveredOnce) {
  const std::string a = FailedPostCache::FormEntry("/vrPointComplete", {{"uuid", "U-9"}});
  const std::string b = FailedPostCache::UpdateEntry("/vrEndDive", "sceneId=S1&uuid=U-9");
  const std::string x = "{\"url\":\"/x\xff\",\"content\":[]}";
  // Kept aside whole by an earlier version of the game.
  std::ofstream(folder / "prefs.json.corrupt-7")
      << "{\"failedPosts\":\"" + JsonEscape(a + "," + b) + "\",\"flag\":true}";
  // One byte that is not UTF-8 in the cache: the cache is dropped from the store, kept aside.
  std::ofstream(folder / "prefs.json", std::ios::binary)
      << "{\"code\":\"X\",\"failedPosts\":\"" + JsonEscape(b + "," + x) + "\"}";
  LogCapture log;
  EXPECT_FALSE(Prefs::UseFile(folder / "prefs.json"));
  EXPECT_FALSE(Prefs::HasKey(FailedPostCache::PREF_NAME));
  EXPECT_EQ(Prefs::GetString("code"), "X");
  server.Hold("/api/backlogPoster");
  StartOfTheNextRun();
  // Each entry once; the bad byte comes back as U+FFFD, as the cache writes such bytes.
  const std::string fixed = "{\"url\":\"/x\xef\xbf\xbd\",\"content\":[]}";
  EXPECT_EQ(FailedPostCache::Text(), b + "," + fixed + "," + a);
  ASSERT_TRUE(Prefs::Sync());
  EXPECT_TRUE(Prefs::FilesKeptAside().empty());
  EXPECT_TRUE(fs::exists(folder / "prefs.json.corrupt-7.recovered"));
  server.ReleaseHeld();
}

}  // namespace

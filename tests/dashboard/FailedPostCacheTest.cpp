/*
 * Follows failed reports from the moment they are cached until a backlog request delivers them.
 * The cache is one preference string of JSON entries joined by commas, and a re-send wraps it as a
 * data array in a single form field. Two signals matter: whether something failed during this run,
 * which lets a later success start a re-send, and whether the store holds entries, possibly from
 * an earlier run. Entries leave the store only after the server has accepted them, so tests hold
 * or fail the backlog reply to look at the states between.
 */
#include "dashboard/FailedPostCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DashboardFixture.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

using namespace platform;
using testsupport::RecordedRequest;

namespace {

// Compared character by character, including the space before each "data". The raw strings need a
// delimiter of their own because the location ends in a parenthesis followed by a quote, which
// would close a plain raw string early.
const std::string kTaggedEntry =
    R"e({"url":"/taggedOrganism","content":[{"section":"sceneId", "data":"vrdive"},)e"
    R"e({"section":"courseId", "data":"C-17"},{"section":"uuid", "data":"U-9"},)e"
    R"e({"section":"diveId", "data":"G1.4_L-03e88dc0a5c9900c0000007"},)e"
    R"e({"section":"location", "data":"(1.5, 0.0, -2.3)"},)e"
    R"e({"section":"eventTime", "data":"638396640000000000"},)e"
    R"e({"section":"pyramidLocation", "data":"3"},)e"
    R"e({"section":"creatureName", "data":"Sea \"star\""}]})e";
// An update is stored as its whole form body under one key, not split into fields.
const std::string kEndDiveEntry =
    R"e({"url":"/vrEndDive","content":[{"putData":"sceneId=S1&uuid=U-9&courseId=C-17&)e"
    R"e(diveId=G1.4_L-03e88dc0a5c9900c0000007&endTime=638396640000000000"}]})e";

class FailedPostCacheTest : public dashtest::DashboardTest {
 protected:
  std::vector<RecordedRequest> Backlogs() const {
    std::vector<RecordedRequest> out;
    for (auto& r : server.Requests())
      if (r.path == "/api/backlogPoster") out.push_back(r);
    return out;
  }
  static std::string Wrapped(const std::string& cache) { return "{\"data\":[" + cache + "]}"; }

  // The second report is made only after the first is cached, which fixes the order of the
  // entries. The flag is already set by then, so the second wait watches the cache grow beyond the
  // first entry instead.
  void FailTwoReports() {
    server.Reply("POST", "/api/taggedOrganism", 500, "no");
    server.Reply("PUT", "/api/vrEndDive", 500, "no");
    DashboardPoster::TaggedOrganism("(1.5, 0.0, -2.3)", 3, "Sea \"star\"");
    ASSERT_TRUE(RunUntil([] { return DashboardPoster::IsThereFailedPosts(); }));
    DashboardPoster::EndDive("S1");
    ASSERT_TRUE(RunUntil([] { return Cache().size() > kTaggedEntry.size(); }));
  }
};

TEST_F(FailedPostCacheTest, FailedReportsAreCachedThenResentWholeAfterASuccess) {
  FailTwoReports();
  EXPECT_EQ(Cache(), kTaggedEntry + "," + kEndDiveEntry);
  EXPECT_TRUE(DashboardPoster::IsThereStoredFailedPosts());

  server.Reply("POST", "/api/findUserProgress", 200, "{}");
  server.Reply("POST", "/api/backlogPoster", 200, "whatever");
  // Any successful request will do as the trigger; this one is not itself a report.
  DashboardPoster::FindUserProgress("", nullptr);
  ASSERT_TRUE(RunUntil([] { return !DashboardPoster::IsThereFailedPosts(); }));

  const auto backlogs = Backlogs();
  ASSERT_EQ(backlogs.size(), 1u);
  EXPECT_EQ(backlogs[0].method, "POST");
  EXPECT_EQ(backlogs[0].Fields(),
            (std::vector<FormField>{{"data", Wrapped(kTaggedEntry + "," + kEndDiveEntry)}}));
  EXPECT_TRUE(ParseJson(backlogs[0].Fields()[0].value).has_value());
  // The key is removed, not left behind with a blank value.
  EXPECT_FALSE(Prefs::HasKey(DashboardPoster::PLAYERPREF_FAILED_POSTS_KEY));
  EXPECT_FALSE(DashboardPoster::IsThereStoredFailedPosts());
}

TEST_F(FailedPostCacheTest, AFailedResendKeepsTheCacheAndTheFlag) {
  FailTwoReports();
  const std::string before = Cache();
  server.Reply("POST", "/api/backlogPoster", 503, "busy");
  DashboardPoster::SubmitCacheOfFailedPosts();
  ASSERT_TRUE(RunUntil([&] { return Backlogs().size() == 1; }));
  // The backlog has arrived, but its 503 still has to come back and be handled before the cache
  // can be judged.
  RunFrames(10);
  EXPECT_EQ(Cache(), before);
  EXPECT_TRUE(DashboardPoster::IsThereFailedPosts());
}

TEST_F(FailedPostCacheTest, ACacheFromAnEarlierRunWaitsForTheStartUpResend) {
  FailTwoReports();
  StartEngine();  // the next run: the cache is still in the store, nothing failed yet
  // The flag belongs to the run and starts out clear, while the entries live in the preferences.
  // That is why the success below does not start a re-send, as it would after a failure in this
  // run.
  EXPECT_FALSE(DashboardPoster::IsThereFailedPosts());
  EXPECT_TRUE(DashboardPoster::IsThereStoredFailedPosts());
  server.Reply("POST", "/api/vrPointComplete", 200, "ok");
  DashboardPoster::SceneCompleted("S1");
  ASSERT_TRUE(RunUntil([&] { return server.Requests().back().path == "/api/vrPointComplete"; }));
  RunFrames(10);
  EXPECT_TRUE(Backlogs().empty());
}

TEST_F(FailedPostCacheTest, AReportFailingDuringAResendIsKeptAndSentOnce) {
  // Seeds the store directly, as if an earlier run had left this entry.
  Prefs::SetString(DashboardPoster::PLAYERPREF_FAILED_POSTS_KEY, kEndDiveEntry);
  server.Hold("/api/backlogPoster");
  server.Reply("POST", "/api/backlogPoster", 200, "ok");
  DashboardPoster::SubmitCacheOfFailedPosts();
  ASSERT_TRUE(server.WaitForRequests(1));

  // While the first re-send is in flight: a report fails, and another re-send is asked for.
  server.Reply("POST", "/api/taggedOrganism", 500, "no");
  DashboardPoster::TaggedOrganism("(1.5, 0.0, -2.3)", 3, "Sea \"star\"");
  // A new entry goes behind those in flight, so the part being sent stays at the front and can be
  // removed by itself once accepted.
  ASSERT_TRUE(RunUntil([] { return Cache() == kEndDiveEntry + "," + kTaggedEntry; }));
  DashboardPoster::SubmitCacheOfFailedPosts();
  RunFrames(10);
  EXPECT_EQ(Backlogs().size(), 1u);  // the same entries are not sent twice

  server.ReleaseHeld();
  // The first answer removes one entry and the second request carries the other, so this waits for
  // both round trips.
  ASSERT_TRUE(RunUntil([] { return !DashboardPoster::IsThereStoredFailedPosts(); }));
  const auto backlogs = Backlogs();
  ASSERT_EQ(backlogs.size(), 2u);
  EXPECT_EQ(backlogs[0].Fields()[0].value, Wrapped(kEndDiveEntry));
  EXPECT_EQ(backlogs[1].Fields()[0].value, Wrapped(kTaggedEntry));  // only what came later
  EXPECT_FALSE(DashboardPoster::IsThereFailedPosts());
  EXPECT_FALSE(Prefs::HasKey(DashboardPoster::PLAYERPREF_FAILED_POSTS_KEY));
}

TEST_F(FailedPostCacheTest, NoCacheEntryMeansNoResend) {
  server.SetFallback(200, "ok");
  DashboardPoster::SubmitCacheOfFailedPosts();
  RunFrames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_FALSE(DashboardPoster::IsThereStoredFailedPosts());
}

TEST_F(FailedPostCacheTest, WithoutADashboardAddressReportsAreCachedNotSent) {
  DashboardPoster::baseUri.clear();
  DashboardPoster::ViewedBoatEquipment("(0.0, 1.0, 0.0)", "Thermometer");
  DashboardPoster::StartDive("S1");
  // The update was made last, so its entry is the one to wait for.
  ASSERT_TRUE(RunUntil([] { return Cache().find("/vrStartDive") != std::string::npos; }));
  EXPECT_NE(Cache().find("\"data\":\"Thermometer\""), std::string::npos);
  const std::string before = Cache();
  // Without an address a re-send must leave the entries as they are, neither dropping them nor
  // adding copies.
  DashboardPoster::SubmitCacheOfFailedPosts();
  RunFrames(5);
  EXPECT_EQ(Cache(), before);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(FailedPostCacheTest, EntriesEscapeOnlyWhatJsonNeeds) {
  EXPECT_EQ(FailedPostCache::FormEntry("/p", {{"a\"b", "x\\y\n\x01"}, {"plain", "é (1.0, 2.0)"}}),
            "{\"url\":\"/p\",\"content\":[{\"section\":\"a\\\"b\", \"data\":\"x\\\\y\\n\\u0001\"},"
            "{\"section\":\"plain\", \"data\":\"é (1.0, 2.0)\"}]}");
  EXPECT_EQ(FailedPostCache::FormEntry("/p", {}), "{\"url\":\"/p\",\"content\":[]}");
  EXPECT_EQ(FailedPostCache::UpdateEntry("/u", "a=\"1\""),
            "{\"url\":\"/u\",\"content\":[{\"putData\":\"a=\\\"1\\\"\"}]}");
}

TEST_F(FailedPostCacheTest, AFullCacheKeepsWhatItHasAndSaysSo) {
  ASSERT_TRUE(FailedPostCache::Append("{\"a\":1}"));
  LogCapture log;
  // This text alone is as long as the limit, so with the seven characters already stored it cannot
  // fit. The newcomer is refused and the older entry kept.
  EXPECT_FALSE(FailedPostCache::Append(std::string(FailedPostCache::MAX_LENGTH, 'x')));
  EXPECT_EQ(FailedPostCache::Text(), "{\"a\":1}");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

}  // namespace

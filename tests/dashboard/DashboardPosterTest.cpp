/*
 * Drives the dashboard client through its public calls and checks what reaches a real loopback
 * server, what enters the failed-post cache and what callers hear back. A test sets the server's
 * reply first, then makes the report, then steps frames until the effect shows, since sending and
 * answering go on across frames. The player, the base address and the preferences are shared state
 * that the fixture resets before each test, so a test may change them freely. The last tests
 * restart the engine to watch a web build pick its address from the page it was launched on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DashboardFixture.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "session/GamePlayerInfo.h"

using namespace platform;
using dashtest::kDiveId;
using dashtest::kTime;
using testsupport::ClosedPort;
using testsupport::RecordedRequest;

namespace {

class DashboardPosterTest : public dashtest::DashboardTest {
 protected:
  // The one request the call makes, as the server received it.
  RecordedRequest SendOne(const std::function<void()>& report) {
    // Counting from here lets a test call this repeatedly on one server. The wait ends when the
    // request arrives, not when its answer has been handled, so a test that cares about the
    // outcome must wait again. If nothing was ever received, an empty request comes back and the
    // caller's comparisons fail in the ordinary way.
    const size_t before = server.RequestCount();
    report();
    EXPECT_TRUE(RunUntil([&] { return server.RequestCount() > before; }));
    const auto all = server.Requests();
    return all.empty() ? RecordedRequest{} : all.back();
  }
};

// The six fields that open each report carrying a location. The scene code is fixed per activity,
// while the dive id and time are constant because the fixture queues the random numbers and fixes
// the clock.
std::vector<FormField> Standard(const char* code, const char* location) {
  return {{"sceneId", code},   {"courseId", "C-17"},   {"uuid", "U-9"},
          {"diveId", kDiveId}, {"location", location}, {"eventTime", kTime}};
}

// Appends to its own copy, keeping the given order. Order counts, since the tests compare whole
// vectors.
std::vector<FormField> Plus(std::vector<FormField> fields, std::vector<FormField> more) {
  fields.insert(fields.end(), more.begin(), more.end());
  return fields;
}

TEST_F(DashboardPosterTest, EachFormReportSendsItsFieldsInOrder) {
  server.SetFallback(200, "ok");
  const char* at = "(1.5, 0.0, -2.3)";
  struct Case {
    const char* path;
    std::function<void()> report;
    std::vector<FormField> fields;
  };
  // The lambdas that capture by reference use the location text above, which outlives the loop
  // that runs them. The last two cases differ in one argument: without a check value the field is
  // left out, not sent blank.
  const Case cases[] = {
      {"/api/vrStartDive",
       [] { DashboardPoster::InitDive("hunt-01"); },
       {{"sceneId", "hunt-01"},
        {"uuid", "U-9"},
        {"courseId", "C-17"},
        {"diveId", kDiveId},
        {"startTime", kTime}}},
      {"/api/vrPointComplete",
       [] { DashboardPoster::SceneCompleted("hunt-01"); },
       {{"uuid", "U-9"}, {"sceneId", "hunt-01"}}},
      {"/api/viewedAnimation", [&] { DashboardPoster::ViewedHuntAnimation(at, 2, ".50"); },
       Plus(Standard("vrhunt", at), {{"whichAnimation", "2"}, {"timeWatched", ".50"}})},
      {"/api/taggedOrganism", [&] { DashboardPoster::TaggedOrganism(at, 3, "Clownfish"); },
       Plus(Standard("vrdive", at), {{"pyramidLocation", "3"}, {"creatureName", "Clownfish"}})},
      {"/api/viewedBoatEquipment", [&] { DashboardPoster::ViewedBoatEquipment(at, "Secchi Disk"); },
       Plus(Standard("vrboat", at), {{"equipment", "Secchi Disk"}})},
      {"/api/viewedObservation",
       [&] {
         // Quotes and an ampersand must arrive unchanged: a multipart field needs no escaping of
         // its value, unlike the form-encoded bodies of the session updates.
         DashboardPoster::ViewedObservation(at, "Healthy Reef", "Coral is \"bright\" & clear");
       },
       Plus(Standard("vrsites", at),
            {{"site", "Healthy Reef"}, {"observation", "Coral is \"bright\" & clear"}})},
      {"/api/findUserProgress",
       [] { DashboardPoster::FindUserProgress("last-7", nullptr); },
       {{"userId", "S-3"}, {"courseId", "C-17"}, {"check", "last-7"}}},
      {"/api/findUserProgress",
       [] { DashboardPoster::FindUserProgress("", nullptr); },
       {{"userId", "S-3"}, {"courseId", "C-17"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const RecordedRequest got = SendOne(c.report);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, c.path);
    EXPECT_FALSE(got.multipartBroken);
    EXPECT_EQ(got.Fields(), c.fields);
  }
  // The 200 replies leave nothing to cache, and the two progress requests could not add anything
  // in any case.
  EXPECT_FALSE(DashboardPoster::IsThereStoredFailedPosts());
}

// The raw body is compared, not its decoded fields, because decoding would hide which characters
// were escaped.
TEST_F(DashboardPosterTest, SessionUpdatesArePutsOfAFormEncodedBody) {
  server.SetFallback(200, "ok");
  struct Case {
    std::function<void()> report;
    const char* path;
    std::string body;
  };
  const Case cases[] = {
      {[] { DashboardPoster::StartDive("S1"); }, "/api/vrStartDive",
       std::string("sceneId=S1&uuid=U-9&courseId=C-17&diveId=") + kDiveId + "&startTime=" + kTime},
      {[] { DashboardPoster::EndDive("S1"); }, "/api/vrEndDive",
       std::string("sceneId=S1&uuid=U-9&courseId=C-17&diveId=") + kDiveId + "&endTime=" + kTime},
      // A value cannot smuggle in a field of its own.
      {[] { DashboardPoster::EndDive("S1&uuid=X"); }, "/api/vrEndDive",
       std::string("sceneId=S1%26uuid%3DX&uuid=U-9&courseId=C-17&diveId=") + kDiveId +
           "&endTime=" + kTime},
      // Ordinary values go out as they are; only what would split the form is encoded.
      {[] {
         // This case changes the shared player, so it has to stay last: the ones before it expect
         // course C-17. In the values, # becomes %23, + becomes %2B, % becomes %25 and the tab
         // becomes %09, while the accented letter, the colon and the spaces pass through.
         GamePlayerInfo::Instance().SetCourseValues("BIO:A 1", "Reef Class", "Ms Tide");
         DashboardPoster::StartDive("Récif #2+%\t");
       },
       "/api/vrStartDive",
       std::string("sceneId=Récif %232%2B%25%09&uuid=U-9&courseId=BIO:A 1&diveId=") + kDiveId +
           "&startTime=" + kTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const RecordedRequest got = SendOne(c.report);
    EXPECT_EQ(got.method, "PUT");
    EXPECT_EQ(got.path, c.path);
    EXPECT_EQ(got.body, c.body);
    EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
    // libcurl can add this header to uploads and then hold the body back until the server agrees
    // or a delay runs out.
    EXPECT_FALSE(got.HasHeader("Expect"));
  }
}

TEST_F(DashboardPosterTest, AFailedUpdateIsCachedWithTheBodyItSent) {
  server.Reply("PUT", "/api/vrEndDive", 503, "");
  GamePlayerInfo::Instance().SetCourseValues("BIO:A 1", "Reef Class", "Ms Tide");
  const RecordedRequest got = SendOne([] { DashboardPoster::EndDive("S1"); });
  // The request has arrived by now, but the 503 is still to be handled, and only then is the entry
  // written.
  ASSERT_TRUE(RunUntil([] { return DashboardPoster::IsThereStoredFailedPosts(); }));
  // The entry keeps the path without the base address. The body can be pasted in as it is because
  // it holds no quote or backslash that JSON would escape.
  EXPECT_EQ(Cache(), R"({"url":"/vrEndDive","content":[{"putData":")" + got.body + R"("}]})");
  EXPECT_NE(got.body.find("&courseId=BIO:A 1&"), std::string::npos);
}

TEST_F(DashboardPosterTest, ClientIsOneSurvivingObjectNamedDashboard) {
  auto& client = DashboardPoster::instance();
  EXPECT_EQ(&DashboardPoster::instance(), &client);
  EXPECT_EQ(client.gameObject().name(), "Dashboard");
  // Being in the persistent scene is what lets the client outlive a scene change.
  EXPECT_TRUE(client.gameObject().scene().isPersistent());
  EXPECT_EQ(DashboardPoster::baseUri, server.Url("/api"));  // desktop builds keep their address
}

TEST_F(DashboardPosterTest, ReportsNeedASignedInPlayerButProgressDoesNot) {
  server.SetFallback(200, "ok");
  GamePlayerInfo::Instance().SetUUID("");
  DashboardPoster::TaggedOrganism("(0.0, 0.0, 0.0)", 1, "Kelp");
  DashboardPoster::StartDive("S1");
  DashboardPoster::SceneCompleted("S1");
  // Nothing can be waited for here, so a few frames give a stray request time to show up.
  RunFrames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  // Reports made without a signed-in player are dropped, not kept for later.
  EXPECT_FALSE(DashboardPoster::IsThereStoredFailedPosts());

  // Progress is asked for by user and course id, which are still set, so it does not depend on the
  // UUID.
  const RecordedRequest got = SendOne([] { DashboardPoster::FindUserProgress("", nullptr); });
  EXPECT_EQ(got.path, "/api/findUserProgress");
}

TEST_F(DashboardPosterTest, ProgressCallbackGetsTheBodyOrAFailureText) {
  struct Case {
    int status;
    const char* body;
    const char* expected;
  };
  // A 200 passes its body on, except that a body of exactly "error" gives an empty answer; "an
  // error occurred" merely contains the word and goes through. The other statuses give the prefix
  // plus the body, so a 404 with no body leaves the prefix alone.
  const Case cases[] = {
      {200, R"({"lastData":"7"})", R"({"lastData":"7"})"},
      {200, "error", ""},
      {200, "an error occurred", "an error occurred"},
      {500, "database down", "POST error: database down"},
      {404, "", "POST error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    server.Reply("POST", "/api/findUserProgress", c.status, c.body);
    std::vector<std::string> answers;
    DashboardPoster::FindUserProgress("", [&](const std::string& a) { answers.push_back(a); });
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    // Two more frames would expose a second call for the same request.
    RunFrames(2);
    EXPECT_EQ(answers, std::vector<std::string>{c.expected});
  }
  EXPECT_FALSE(DashboardPoster::IsThereStoredFailedPosts());  // progress is never cached
  EXPECT_FALSE(DashboardPoster::IsThereFailedPosts());

  // With no server there is no status or body to quote, so the caller gets a fixed text.
  ClosedPort closed;
  DashboardPoster::baseUri = closed.Url("/api");
  std::vector<std::string> answers;
  DashboardPoster::FindUserProgress("", [&](const std::string& a) { answers.push_back(a); });
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<std::string>{"POST network error"});
  EXPECT_FALSE(DashboardPoster::IsThereStoredFailedPosts());
}

TEST_F(DashboardPosterTest, ProgressWithoutUserOrCourseIsNeitherSentNorAnswered) {
  server.SetFallback(200, "ok");
  auto& player = GamePlayerInfo::Instance();
  int calls = 0;
  player.SetUserValues("", "Ana", "Reyes");
  DashboardPoster::FindUserProgress("", [&](const std::string&) { ++calls; });
  // Puts the user back before blanking the course, so each call lacks exactly one of the two.
  player.SetUserValues("S-3", "Ana", "Reyes");
  player.SetCourseValues("", "Reef Class", "Ms Tide");
  DashboardPoster::FindUserProgress("", [&](const std::string&) { ++calls; });
  RunFrames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  // The callback is not run even to report the refusal, so a caller cannot count on an answer.
  EXPECT_EQ(calls, 0);
}

TEST_F(DashboardPosterTest, ACallbackThatThrowsStaysInsideTheClient) {
  server.SetFallback(200, "ok");
  LogCapture log;
  DashboardPoster::FindUserProgress("", [](const std::string&) { throw std::runtime_error("x"); });
  // The callback runs inside a frame, so an exception that got out would break the frame loop here
  // instead of reaching the log.
  EXPECT_TRUE(RunUntil([&] { return log.Contains("Dashboard callback failed"); }));
}

TEST_F(DashboardPosterTest, ADeadServerNeverStallsAFrame) {
  ClosedPort closed;
  DashboardPoster::baseUri = closed.Url("/api");
  server.Hold("/api/vrEndDive");  // and one that never answers
  using Clock = std::chrono::steady_clock;
  // Keeps the longest single step, over both the report calls and the frames. The sleep between
  // frames lies outside the timed steps and does not count.
  auto slowest = Clock::duration::zero();
  const auto timed = [&](const std::function<void()>& step) {
    const auto start = Clock::now();
    step();
    slowest = std::max(slowest, Clock::now() - start);
  };
  timed([] { DashboardPoster::TaggedOrganism("(0.0, 0.0, 0.0)", 1, "Kelp"); });
  timed([] { DashboardPoster::StartDive("S1"); });
  // The first two reports must still go to the closed port although the address changes before any
  // frame runs: a report is bound to the address in force when it was made.
  DashboardPoster::baseUri = server.Url("/api");
  timed([] { DashboardPoster::EndDive("S1"); });

  // The condition steps a timed frame of its own, besides the untimed one RunUntil steps. It holds
  // once the refused update is cached and the held one has reached the server.
  ASSERT_TRUE(RunUntil([&] {
    timed([&] { engine->Tick(1 / 60.f); });
    return Cache().find("/vrStartDive") != std::string::npos && server.RequestCount() == 1;
  }));
  // Far below the one-second connect timeout: the frame loop never waits for the network.
  EXPECT_LT(slowest, std::chrono::milliseconds(250));
  EXPECT_NE(Cache().find("/taggedOrganism"), std::string::npos);
  EXPECT_EQ(Cache().find("/vrEndDive"), std::string::npos);  // still waiting, not failed
  server.ReleaseHeld();
}

TEST_F(DashboardPosterTest, WebBuildChoosesTheServiceByItsPageHost) {
  // The development host contains the production host as its tail, so a search for the production
  // name also succeeds on a development page. The second case below fails if production is tried
  // first.
  Config::Set("pageHosts.production", "play.reefscope.example");
  Config::Set("pageHosts.development", "dev.play.reefscope.example");
  Config::Set("pageHosts.localTest", "localhost:");
  Config::Set("dashboard.productionBase", "https://prod.invalid/api");
  Config::Set("dashboard.developmentBase", "https://dev.invalid/api");
  Config::Set("dashboard.localTestBase", "http://localhost:9/api");
  struct Case {
    RuntimePlatform platform;
    const char* page;
    const char* base;
    const char* line;
  };
  const Case cases[] = {
      {RuntimePlatform::WebGLPlayer, "http://localhost:8080/index.html", "http://localhost:9/api",
       "Running on LOCALHOST in WebGL... Let's send stuff to there!"},
      {RuntimePlatform::WebGLPlayer, "https://dev.play.reefscope.example/vr/",
       "https://dev.invalid/api", "Running on DEV in WebGL... Let's send stuff to there!"},
      {RuntimePlatform::WebGLPlayer, "https://play.reefscope.example/vr/",
       "https://prod.invalid/api", "Running on PROD in WebGL... Let's send stuff to there!"},
      {RuntimePlatform::WebGLPlayer, "https://mirror.example.org/vr/", "",
       "Running on an unknown server... DashboardPoster.baseUri is going to be invalid!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    Application::SetPlatform(c.platform);
    Application::SetAbsoluteURL(c.page);
    // The choice is made when the client is created, so each case needs a new engine. Starting it
    // also resets the base address to the test server, so the blank result for the unknown host is
    // the client's doing.
    StartEngine();
    // Opened before the client is first asked for, since that call writes the lines checked below.
    LogCapture log;
    (void)DashboardPoster::instance();
    EXPECT_EQ(DashboardPoster::baseUri, c.base);
    EXPECT_TRUE(
        log.Has(LogLevel::Info, std::string("*** *** Launched via WebGL... But where did it "
                                            "launch??? \n") +
                                    c.page + "\n *** ***"));
    EXPECT_TRUE(log.Contains(c.line));
  }
  EXPECT_EQ(server.RequestCount(), 0u);

  // Other builds keep the production address whatever page they name.
  Application::SetPlatform(RuntimePlatform::Android);
  StartEngine();
  // Set after the engine starts, because StartEngine would overwrite it.
  DashboardPoster::baseUri = "https://prod.invalid/api";
  (void)DashboardPoster::instance();
  EXPECT_EQ(DashboardPoster::baseUri, "https://prod.invalid/api");
}

// A host with no text is found in any address by a plain substring search, so unset hosts have to
// be skipped. Otherwise the local or development service could claim this production page.
TEST_F(DashboardPosterTest, UnsetPageHostsNeverMatch) {
  Config::Set("pageHosts.localTest", "");
  Config::Set("pageHosts.development", "");
  Config::Set("pageHosts.production", "play.reefscope.example");
  Config::Set("dashboard.productionBase", "https://prod.invalid/api");
  Application::SetPlatform(RuntimePlatform::WebGLPlayer);
  Application::SetAbsoluteURL("https://play.reefscope.example/vr/");
  StartEngine();
  (void)DashboardPoster::instance();
  EXPECT_EQ(DashboardPoster::baseUri, "https://prod.invalid/api");
}

}  // namespace

/*
 * Sends web requests through the curl transport to a loopback server, and through a fake transport
 * with no server, then checks what was sent and what the caller gets back. An answer stays hidden
 * from its request until Http::Pump or Http::Shutdown delivers it, so the tests pump in a loop or
 * call the pump at a chosen moment. Http holds the transport and timeouts for the whole process,
 * so the curl fixture sets them before each test and shuts down afterwards. Replies and holds are
 * set on the server before the request that needs them, and a held path stays unanswered until
 * ReleaseHeld.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/WebRequest.h"
#include "support/LoopbackServer.h"

using namespace platform;
using testsupport::ClosedPort;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using Ms = std::chrono::milliseconds;

namespace {

// Steps "frames" until the request is delivered, as the frame loop would.
bool PumpUntilDone(const WebRequest& request, Ms timeout = Ms(5000)) {
  // The steady clock keeps the limit right if the system time changes. On timeout the loop just
  // ends and the result is false, so callers must check it.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
    Http::Pump();
    std::this_thread::sleep_for(Ms(1));
  }
  return request.isDone();
}

class CurlWebRequestTest : public ::testing::Test {
 protected:
  // Each test gets a new transport, with the default time limits set before it is put in place.
  void SetUp() override {
    Http::SetTimeouts(Http::kDefaultConnectSeconds, Http::kDefaultTotalSeconds);
    Http::SetTransport(std::make_unique<CurlTransport>());
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so transfers still open are
    // aborted while the server exists. The limits are then put back because a test may have
    // shortened them.
    Http::Shutdown();
    Http::SetTimeouts(Http::kDefaultConnectSeconds, Http::kDefaultTotalSeconds);
  }

  // Sends, waits for delivery, and returns the newest request the server recorded. In a test that
  // calls this repeatedly, WaitForRequests(1) is already met by the first call, so it is the
  // finished request that makes back() the right one. If nothing arrived, an empty record lets the
  // caller's checks fail instead of reading from an empty vector.
  RecordedRequest SendAndRecord(const std::shared_ptr<WebRequest>& request) {
    request->Send();
    EXPECT_TRUE(PumpUntilDone(*request));
    EXPECT_TRUE(server.WaitForRequests(1));
    auto requests = server.Requests();
    return requests.empty() ? RecordedRequest{} : requests.back();
  }

  LoopbackServer server;
};

TEST_F(CurlWebRequestTest, FormFieldsArriveInOrderAsPlainTextParts) {
  server.Reply("POST", "/taggedOrganism", 200, "ok");
  // Not in name order, so a server that sorts by name would show it.
  const std::vector<FormField> form = {{"sceneId", "vrdive"},
                                       {"courseId", "C-17"},
                                       {"uuid", "u-1"},
                                       {"location", "(1.0, -2.5, 3.0)"},
                                       {"creatureName", "Sea \"star\" & \xC3\xBC"},
                                       {"empty", ""}};
  auto request = WebRequest::Post(server.Url("/taggedOrganism"), form);

  RecordedRequest got = SendAndRecord(request);

  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/taggedOrganism");
  EXPECT_FALSE(got.multipartBroken);
  // The comparison covers order as well as content: quotes, an ampersand, the two UTF-8 bytes of
  // one letter and an empty value must all survive the multipart encoding.
  EXPECT_EQ(got.Fields(), form);
  // A filename would make a server treat the part as an uploaded file instead of a form field.
  for (const auto& part : got.parts) {
    EXPECT_EQ(part.filename, "") << part.name;
  }
  EXPECT_FALSE(got.HasHeader("Expect"));
  EXPECT_TRUE(request->Succeeded());
  EXPECT_EQ(request->responseCode(), 200);
  EXPECT_EQ(request->text(), "ok");
}

TEST_F(CurlWebRequestTest, RawBodiesAndHeadersArriveExactly) {
  const std::string putBody = "sceneId=S1&uuid=U&courseId=C&diveId=D&startTime=638000000000000000";
  // 2 << 20 is 2,097,152 bytes, or 2 MiB.
  const std::string large(2 << 20, 'x');
  struct Case {
    const char* name;
    std::function<std::shared_ptr<WebRequest>(const std::string&)> make;
    std::string method, body, contentType;  // contentType empty: must not arrive at all
  };
  const std::vector<Case> cases = {
      {"put with type",
       [&](const std::string& url) {
         auto r = WebRequest::Put(url, putBody);
         r->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
         return r;
       },
       "PUT", putBody, "application/x-www-form-urlencoded"},
      {"put without type", [](const std::string& url) { return WebRequest::Put(url, "raw"); },
       "PUT", "raw", ""},
      {"raw post",
       [](const std::string& url) {
         return WebRequest::PostRaw(url, R"({"a":[1,2]})", "application/json");
       },
       "POST", R"({"a":[1,2]})", "application/json"},
      {"empty put", [](const std::string& url) { return WebRequest::Put(url, ""); }, "PUT", "", ""},
      // Large enough that curl would otherwise stop to ask for "100 Continue".
      {"large put", [&](const std::string& url) { return WebRequest::Put(url, large); }, "PUT",
       large, ""},
      {"get", [](const std::string& url) { return WebRequest::Get(url); }, "GET", "", ""},
  };
  server.SetFallback(200, "fine");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = c.make(server.Url("/vrStartDive?x=1"));
    // Set after the case's own headers, so it also shows that adding a header leaves an earlier
    // Content-Type alone.
    request->SetRequestHeader("authorization", "Bearer abc");

    RecordedRequest got = SendAndRecord(request);

    EXPECT_EQ(got.method, c.method);
    // The target keeps the query string, while path, used for matching replies, is checked without
    // one elsewhere.
    EXPECT_EQ(got.target, "/vrStartDive?x=1");
    EXPECT_EQ(got.body, c.body);
    EXPECT_EQ(got.HasHeader("Content-Type"), !c.contentType.empty());
    EXPECT_EQ(got.Header("Content-Type"), c.contentType);
    EXPECT_EQ(got.Header("authorization"), "Bearer abc");
    EXPECT_FALSE(got.HasHeader("Expect"));
    EXPECT_TRUE(request->Succeeded()) << request->error();
  }
}

TEST_F(CurlWebRequestTest, StatusDecidesSuccessAndBodyIsKept) {
  // 399 and 400 sit on either side of the limit: below 400 succeeds, from 400 on fails.
  const std::vector<std::pair<int, bool>> cases = {{200, true},  {204, true},  {399, true},
                                                   {400, false}, {404, false}, {500, false}};
  for (auto [status, passes] : cases) {
    SCOPED_TRACE(status);
    // HTTP allows no body with a 204, so that case expects empty text.
    const std::string body = status == 204 ? "" : "answer " + std::to_string(status);
    server.Reply("GET", "/status", status, body);
    auto request = WebRequest::Get(server.Url("/status"));
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    // A 404 or 500 is still an answer from the server, so it fails without being a network error.
    // Its body stays readable, and error() is non-empty for exactly the failing statuses.
    EXPECT_FALSE(request->isNetworkError()) << request->error();
    EXPECT_EQ(request->responseCode(), status);
    EXPECT_EQ(request->text(), body);
    EXPECT_EQ(request->Succeeded(), passes);
    EXPECT_EQ(request->error().empty(), passes);
  }
}

TEST_F(CurlWebRequestTest, ResultsAppearOnlyThroughPump) {
  server.Reply("GET", "/progress", 200, "news");
  auto request = WebRequest::Get(server.Url("/progress"));
  request->Send();
  // No pump has run yet, so the request must leave for the server without one.
  ASSERT_TRUE(server.WaitForRequests(1));
  std::this_thread::sleep_for(Ms(200));  // the answer has long arrived on the worker

  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->Succeeded());
  EXPECT_EQ(request->text(), "");
  // A request counts as in flight until its answer is delivered, even if the transfer itself has
  // finished.
  EXPECT_EQ(Http::Transport().InFlight(), 1u);

  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_EQ(request->text(), "news");
  EXPECT_EQ(Http::Transport().InFlight(), 0u);
}

TEST_F(CurlWebRequestTest, WaitingForAnAnswerEndsWithTheAnswerWhichThePumpThenDelivers) {
  server.Reply("GET", "/progress", 200, "news");
  // The held request stays in flight throughout, so the later wait must be ended by the other
  // request's answer.
  server.Hold("/slow");
  auto held = WebRequest::Get(server.Url("/slow"));
  held->Send();
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_FALSE(Http::Transport().WaitForAnswer(Ms(20))) << "nothing has come back";

  auto request = WebRequest::Get(server.Url("/progress"));
  request->Send();
  EXPECT_TRUE(Http::Transport().WaitForAnswer(Ms(5000)));
  EXPECT_FALSE(request->isDone()) << "answers still arrive only through the pump";
  // One pump is enough here, because the successful wait means the answer is ready to be
  // delivered.
  Http::Pump();
  EXPECT_EQ(request->text(), "news");
  EXPECT_FALSE(held->isDone());
  server.ReleaseHeld();
  ASSERT_TRUE(PumpUntilDone(*held));
}

TEST_F(CurlWebRequestTest, DeadServerIsNetworkErrorWithoutStallingAFrame) {
  // Nobody listens on this port, so the connection fails instead of producing an HTTP status.
  ClosedPort dead;
  auto request = WebRequest::Post(dead.Url("/vrStartDive"), {{"sceneId", "S1"}});

  const auto before = std::chrono::steady_clock::now();
  // Sending and one pump must take less than 50 ms together, since both run on the frame's thread.
  // The failure may arrive in a later pump.
  request->Send();
  Http::Pump();
  const auto frame = std::chrono::steady_clock::now() - before;
  EXPECT_LT(frame, Ms(50));

  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_TRUE(request->isNetworkError());
  // With no answer there is no status to report, so the code stays 0.
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_FALSE(request->Succeeded());
  EXPECT_NE(request->error(), "");
}

TEST_F(CurlWebRequestTest, ManyRequestsInFlightEachGetTheirOwnAnswer) {
  for (int i = 0; i < 12; ++i) {
    const std::string path = "/r" + std::to_string(i);
    // Each body repeats its own path, so an answer given to the wrong request shows in the final
    // comparison.
    server.Reply("GET", path, 200, path);
  }
  server.Hold("/r3");  // a slow one must not hold up or swap the others
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 12; ++i) {
    requests.push_back(WebRequest::Get(server.Url("/r" + std::to_string(i))));
    requests.back()->Send();
  }
  // Request 3 is left out because it can't finish until the server releases it; waiting for it
  // here would use up the whole timeout.
  for (int i = 0; i < 12; ++i) {
    if (i != 3) {
      ASSERT_TRUE(PumpUntilDone(*requests[i]));
    }
  }
  EXPECT_FALSE(requests[3]->isDone());
  server.ReleaseHeld();
  ASSERT_TRUE(PumpUntilDone(*requests[3]));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(requests[i]->text(), "/r" + std::to_string(i));
}

TEST_F(CurlWebRequestTest, SilentServerTimesOutAsNetworkError) {
  // The first limit is for connecting and the second for the whole transfer. The loopback
  // connection succeeds at once, so the 0.3 seconds end the request, well within the five seconds
  // PumpUntilDone allows.
  Http::SetTimeouts(5, 0.3);
  server.Hold("/slow");
  auto request = WebRequest::Get(server.Url("/slow"));
  request->Send();
  ASSERT_TRUE(PumpUntilDone(*request));
  EXPECT_TRUE(request->isNetworkError());
  EXPECT_FALSE(request->Succeeded());
}

TEST_F(CurlWebRequestTest, ShutdownAbortsTransfersInFlight) {
  server.Hold("/slow");
  auto request = WebRequest::Put(server.Url("/slow"), "data");
  request->Send();
  // Waiting until the server has the request makes sure that Shutdown interrupts a transfer under
  // way, not one that hasn't started.
  ASSERT_TRUE(server.WaitForRequests(1));

  const auto before = std::chrono::steady_clock::now();
  Http::Shutdown();
  // Shutdown must cut the held transfer short instead of waiting for its answer.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  // No pump follows Shutdown, so Shutdown itself has to deliver the aborted result.
  EXPECT_TRUE(request->isDone());
  EXPECT_TRUE(request->isNetworkError());
  EXPECT_EQ(request->error(), HttpTransport::kAborted);
}

TEST_F(CurlWebRequestTest, OnlyWebAddressesAreFetched) {
  server.Reply("GET", "/new", 200, "moved here");
  // This redirect is followed, so the caller sees the body of /new and not the 302.
  server.Reply("GET", "/old", 302, "", {{"Location", "/new"}});
  // The first address is a web address but the redirect leads to a file. The rule must therefore
  // hold for redirect targets too, and not just for the address given to Get.
  server.Reply("GET", "/local", 302, "", {{"Location", "file:///etc/hostname"}});
  struct Case {
    std::string url;
    bool passes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {server.Url("/old"), true, "moved here"},
      {server.Url("/local"), false, ""},
      {"file:///etc/hostname", false, ""},
      {"not an address", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = WebRequest::Get(c.url);
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_EQ(request->Succeeded(), c.passes);
    // A refused address ends as a network error, still delivered through the pump, so callers
    // handle it like any other failed connection.
    EXPECT_EQ(request->isNetworkError(), !c.passes);
    EXPECT_EQ(request->text(), c.text);
  }
}

// A component that sends three requests in one Update and then lingers before the frame ends.
struct ThreeReports : Component {
  std::vector<std::shared_ptr<WebRequest>> sent;
  std::string url;
  const LoopbackServer* server = nullptr;
  size_t arrivedDuringFrame = 0;
  void Update() override {
    // Later frames send nothing more, so the count stays at three however often the engine ticks.
    if (!sent.empty()) return;
    for (int i = 0; i < 3; ++i) {
      sent.push_back(WebRequest::Post(url, {{"n", std::to_string(i)}}));
      sent.back()->Send();
    }
  }
  void LateUpdate() override {
    // This runs after Update in the same frame. The pause gives a request that left too early time
    // to reach the server before the count is read.
    std::this_thread::sleep_for(Ms(50));
    arrivedDuringFrame = server->RequestCount();
  }
};

TEST_F(CurlWebRequestTest, AFramesRequestsLeaveTogetherAtItsEnd) {
  server.SetFallback(200, "ok");
  Engine engine;
  auto& reports = SceneObject::Create("Diver").AddComponent<ThreeReports>();
  reports.url = server.Url("/report");
  // The component keeps only a pointer; the server belongs to the fixture and outlives the frame.
  reports.server = &server;
  engine.Tick(1 / 60.f);
  // The frame lingered long enough for any request handed over early to arrive.
  EXPECT_EQ(reports.arrivedDuringFrame, 0u);
  EXPECT_TRUE(server.WaitForRequests(3));
  ASSERT_EQ(reports.sent.size(), 3u);
  for (const auto& r : reports.sent) EXPECT_TRUE(PumpUntilDone(*r));
  // The form the transfer sent is still the request's own.
  EXPECT_EQ(reports.sent[2]->form(), (std::vector<FormField>{{"n", "2"}}));
}

// Reports go one after another to their service, so it receives them in the order made even
// when some take it longer to answer; one it stalls on holds the rest back only briefly.
TEST_F(CurlWebRequestTest, ReportsReachTheirServiceInTheOrderSent) {
  constexpr int kReports = 8;
  for (int i = 0; i < kReports; ++i) {
    // The early ones are slow to answer: sent side by side, later ones would overtake them.
    server.On("POST", "/r" + std::to_string(i), [i](const RecordedRequest&) {
      // Reports 0 to 3 take 20, 15, 10 and 5 ms, and the rest answer at once.
      std::this_thread::sleep_for(Ms(i < 4 ? 20 - 5 * i : 0));
      testsupport::LoopbackReply reply;
      reply.body = "ok";
      return reply;
    });
  }
  // Reports 6 and 7 stand behind this one, so they arrive only if the line moves on without its
  // answer.
  server.Hold("/r5");
  std::vector<std::shared_ptr<WebRequest>> reports;
  for (int i = 0; i < kReports; ++i) {
    reports.push_back(WebRequest::Post(server.Url("/r" + std::to_string(i)), {{"n", "1"}}));
    reports.back()->SetFireAndForget();
    reports.back()->Send();
  }
  // Fire-and-forget reports are left out of the awaited count, yet all eight count as in flight,
  // including those still waiting their turn.
  EXPECT_EQ(Http::Transport().AwaitedInFlight(), 0u);
  EXPECT_EQ(Http::Transport().InFlight(), static_cast<size_t>(kReports));
  ASSERT_TRUE(PumpUntilDone(*reports.back())) << "the stalled one held back the rest";
  EXPECT_FALSE(reports[5]->isDone());
  server.ReleaseHeld();
  ASSERT_TRUE(PumpUntilDone(*reports[5]));
  // The server records a request when it arrives, not when it is answered, so /r5 keeps its place
  // in the list despite being held.
  std::vector<std::string> arrived;
  for (const auto& r : server.Requests()) arrived.push_back(r.path);
  std::vector<std::string> sent;
  for (int i = 0; i < kReports; ++i) sent.push_back("/r" + std::to_string(i));
  EXPECT_EQ(arrived, sent);
}

// What the game waits for does not queue behind reports, and is what a headless run waits for.
TEST_F(CurlWebRequestTest, AnAwaitedRequestPassesTheReportsWaitingInLine) {
  server.Reply("POST", "/report", 200, "ok");
  server.Reply("GET", "/progress", 200, "news");
  server.Hold("/stalled");
  auto stalled = WebRequest::Post(server.Url("/stalled"), {{"n", "0"}});
  auto report = WebRequest::Post(server.Url("/report"), {{"n", "1"}});
  for (const auto& r : {stalled, report}) {
    r->SetFireAndForget();
    r->Send();
  }
  // The stalled report must be at the server first. That fixes it as entry 0, so entry 1 shows
  // which of the other two went next.
  ASSERT_TRUE(server.WaitForRequests(1));
  auto progress = WebRequest::Get(server.Url("/progress"));
  progress->Send();
  // Three requests are in flight at this point, but just the GET is awaited.
  EXPECT_EQ(Http::Transport().AwaitedInFlight(), 1u);
  ASSERT_TRUE(PumpUntilDone(*progress));
  EXPECT_EQ(Http::Transport().AwaitedInFlight(), 0u);
  EXPECT_EQ(server.Requests()[1].path, "/progress") << "the report waited for the stalled one";
  // The report gets through while the stalled one is still held, so waiting in line has a limit.
  ASSERT_TRUE(PumpUntilDone(*report));
  EXPECT_TRUE(report->Succeeded());
  server.ReleaseHeld();
  ASSERT_TRUE(PumpUntilDone(*stalled));
}

TEST(WebRequest, HeadersAreOrderedReplacedAndRefusedWhenUnsafe) {
  LogCapture log;
  auto request = WebRequest::PostRaw("http://127.0.0.1:1/x", "{}", "application/json");
  request->SetRequestHeader("authorization", "Bearer a");
  // Names match without regard to case. The new value takes the old one's position and the first
  // spelling is kept: "Content-Type" stays ahead of "authorization".
  request->SetRequestHeader("content-type", "text/plain");  // replaces in place
  // A line break in a value would end this header and begin another one, so the whole header is
  // refused.
  request->SetRequestHeader("X-Evil", "a\r\nHost: elsewhere");
  request->SetRequestHeader("Bad Name", "v");
  request->SetRequestHeader("", "v");

  const std::vector<HttpHeader> expected = {{"Content-Type", "text/plain"},
                                            {"authorization", "Bearer a"}};
  EXPECT_EQ(request->requestHeaders(), expected);
  // One warning for each refused header: the line break, the space in a name and the empty name.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

TEST(FakeTransport, RecordsRequestsAndDeliversAnswersOnTheNextPump) {
  FakeTransport& fake = FakeTransport::Install();
  // Returning nullopt leaves a request unanswered for the test to settle by hand. Here just the
  // PUT is answered automatically.
  fake.SetAutoResponder([](const WebRequest& r) -> std::optional<WebResult> {
    if (r.method() == "PUT") return WebResult{false, 204, "", ""};
    return std::nullopt;
  });

  auto form =
      WebRequest::Post("http://dash/api/vrPointComplete", {{"uuid", "U"}, {"sceneId", "S"}});
  auto put = WebRequest::Put("http://dash/api/vrEndDive", "a=b");
  auto get = WebRequest::Get("http://dash/api/progress");
  form->Send();
  put->Send();
  get->Send();
  {
    LogCapture log;
    // Once sent, a request is fixed: the repeated send and the late header are each dropped with a
    // warning. The checks below confirm it, with three recorded requests and no headers on the
    // PUT.
    put->Send();  // a second send goes nowhere
    put->SetRequestHeader("X-Late", "1");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  }

  ASSERT_EQ(fake.Requests().size(), 3u);
  EXPECT_EQ(fake.Request(0).form(), (std::vector<FormField>{{"uuid", "U"}, {"sceneId", "S"}}));
  EXPECT_EQ(fake.Request(1).body(), "a=b");
  EXPECT_TRUE(fake.Request(1).requestHeaders().empty());
  // The PUT already has its answer from the responder, which leaves the form and the GET.
  EXPECT_EQ(fake.Unanswered(), 2u);

  // A request can be picked by a test on its address or by its position in sending order, so 0 is
  // the form and 2 is the GET.
  EXPECT_TRUE(fake.Respond(FakeTransport::UrlEndsWith("/vrPointComplete"), 500, "boom"));
  EXPECT_FALSE(fake.Respond(0, 200, "again"));  // already answered
  EXPECT_TRUE(fake.FailNetwork(2));
  EXPECT_FALSE(form->isDone() || put->isDone() || get->isDone());
  // All three now have a result, but none has been delivered, so all still count as in flight.
  EXPECT_EQ(fake.InFlight(), 3u);

  Http::Pump();
  EXPECT_TRUE(form->isDone());
  EXPECT_FALSE(form->Succeeded());
  EXPECT_EQ(form->text(), "boom");
  EXPECT_TRUE(put->Succeeded());
  EXPECT_TRUE(get->isNetworkError());
  EXPECT_EQ(get->error(), FakeTransport::kNoConnection);
  EXPECT_EQ(fake.InFlight(), 0u);

  auto unanswered = WebRequest::Get("http://dash/api/other");
  unanswered->Send();
  // A request nobody answered is finished by Shutdown as aborted, just as with the curl transport.
  Http::Shutdown();
  EXPECT_TRUE(unanswered->isNetworkError());
  EXPECT_EQ(unanswered->error(), HttpTransport::kAborted);
}

}  // namespace

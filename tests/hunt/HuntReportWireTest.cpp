// A watched hunt as the teacher's journal receives it: one table of fields over a real socket,
// and the gazing time written the way the journal reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HuntFixture.h"
#include "dashboard/DashboardPoster.h"
#include "hunt/WatchTimeText.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"
#include "session/GamePlayerInfo.h"
#include "support/LoopbackServer.h"

using namespace platform;

namespace {

class HuntReportWireTest : public hunttest::HuntTest {
 protected:
  void SetUp() override {
    HuntTest::SetUp();
    Http::SetTimeouts(1.0, 5.0);
    Http::SetTransport(std::make_unique<CurlTransport>());
    server.SetFallback(200, "ok");
    DashboardPoster::baseUri = server.Url("/api");
  }
  void TearDown() override {
    HuntTest::TearDown();
    Http::SetTimeouts(Http::kDefaultConnectSeconds, Http::kDefaultTotalSeconds);
  }

  // The first request to `path`, waiting in real time while frames run.
  testsupport::RecordedRequest AwaitRequest(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      for (const auto& r : server.Requests())
        if (r.path == path) return r;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "no request to " << path;
    return {};
  }

  testsupport::LoopbackServer server;
};

TEST_F(HuntReportWireTest, AWatchedHuntArrivesWithItsNumberAndHowLongTheStudentLooked) {
  StartHunt(hunttest::ThreeSpots());
  LookAtSpot("A");
  Run(0.5f);  // half a second on the spot, then the student looks about while it hunts
  LookAtOpenWater();
  RunUntilWatched("A");
  const auto request = AwaitRequest("/api/viewedAnimation");
  EXPECT_EQ(request.method, "POST");
  EXPECT_FALSE(request.multipartBroken);
  const std::vector<FormField> expected = {
      {"sceneId", "vrhunt"},
      {"courseId", "C-17"},
      {"uuid", "U-9"},
      {"diveId", GamePlayerInfo::Instance().DiveId()},
      {"location", "(0.0, 0.0, 0.0)"},
      {"eventTime", "638396640000000000"},
      {"whichAnimation", "0"},
      {"timeWatched", ".50"},
  };
  EXPECT_EQ(request.Fields(), expected);
}

TEST(WatchTimeTextTest, TwoDecimalsWithNothingBeforeThePointBelowASecond) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{0, ".00"},         {0.5f, ".50"},     {0.004f, ".00"},    {0.125f, ".13"},
               {0.995f, "1.00"},   {1, "1.00"},       {12.345f, "12.35"}, {59.999f, "60.00"},
               {4.03125f, "4.03"}, {125.5f, "125.50"}};
  for (const auto& c : cases)
    EXPECT_EQ(HuntingActivity::WatchTimeText(c.seconds), c.text) << c.seconds;
}

}  // namespace

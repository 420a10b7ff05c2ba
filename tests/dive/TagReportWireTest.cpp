#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DiveFixture.h"
#include "dashboard/DashboardPoster.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"
#include "session/GamePlayerInfo.h"
#include "support/LoopbackServer.h"

using namespace platform;

namespace {

class TagReportWireTest : public divetest::DiveTest {
 protected:
  void SetUp() override {
    DiveTest::SetUp();
    Http::SetTimeouts(1.0, 5.0);
    Http::SetTransport(std::make_unique<CurlTransport>());
    server.SetFallback(200, "ok");
    DashboardPoster::baseUri = server.Url("/api");
  }
  void TearDown() override {
    DiveTest::TearDown();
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

TEST_F(TagReportWireTest, ATagArrivesWithItsPlaceLevelAndNameInFieldOrder) {
  StartDive({{{"Shark", "Blacktip Reef Shark", "TertiaryConsumer", {-2.46f, -0.04f, 8.0f}}},
             {"Blacktip Reef Shark", "Blacktip Reef Shark_Tagged"}});
  Tag("Shark");
  const auto request = AwaitRequest("/api/taggedOrganism");
  EXPECT_EQ(request.method, "POST");
  EXPECT_FALSE(request.multipartBroken);
  const std::vector<FormField> expected = {
      {"sceneId", "vrdive"},
      {"courseId", "C-17"},
      {"uuid", "U-9"},
      {"diveId", GamePlayerInfo::Instance().DiveId()},
      {"location", "(-2.5, 0.0, 8.0)"},  // one decimal each; a coordinate near 0 reads 0.0
      {"eventTime", "638396640000000000"},
      {"pyramidLocation", "4"},
      {"creatureName", "Blacktip Reef Shark"},
  };
  EXPECT_EQ(request.Fields(), expected);
}

}  // namespace

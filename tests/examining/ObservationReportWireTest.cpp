// A read observation as the teacher dashboard receives it, over a real socket.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SitesFixture.h"
#include "dashboard/DashboardPoster.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"
#include "session/GamePlayerInfo.h"
#include "support/LoopbackServer.h"

using namespace platform;

namespace {

class ObservationReportWireTest : public sitestest::SitesTest {
 protected:
  void SetUp() override {
    SitesTest::SetUp();
    Http::SetTimeouts(1.0, 5.0);
    Http::SetTransport(std::make_unique<CurlTransport>());
    server.SetFallback(200, "ok");
    DashboardPoster::baseUri = server.Url("/api");
  }
  void TearDown() override {
    SitesTest::TearDown();
    Http::SetTimeouts(Http::kDefaultConnectSeconds, Http::kDefaultTotalSeconds);
  }

  // The first request to `path`, waiting in real time while frames run.
  testsupport::RecordedRequest AwaitRequest(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      for (const auto& r : server.Requests())
        if (r.path == path) return r;
      Frame(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "no request to " << path;
    return {};
  }

  testsupport::LoopbackServer server;
};

TEST_F(ObservationReportWireTest, AnObservationArrivesWithThePlaceTheSiteAndItsTextInFieldOrder) {
  StartDive({"Santa Luzia, Cape Verde", {"Cone snails live here & nowhere else."}}, {"B", {}});
  Object("Player").transform().SetPosition({12.34f, -7.96f, -0.04f});
  Run(15);
  const auto request = AwaitRequest("/api/viewedObservation");
  EXPECT_EQ(request.method, "POST");
  EXPECT_FALSE(request.multipartBroken);
  const std::vector<FormField> expected = {
      {"sceneId", "vrsites"},
      {"courseId", "C-17"},
      {"uuid", "U-9"},
      {"diveId", GamePlayerInfo::Instance().DiveId()},
      {"location", "(12.3, -8.0, 0.0)"},
      {"eventTime", "638396640000000000"},
      {"site", "Santa Luzia, Cape Verde"},
      {"observation", "Cone snails live here & nowhere else."},
  };
  EXPECT_EQ(request.Fields(), expected);
}

}  // namespace

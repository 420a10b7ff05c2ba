#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BoatFixture.h"
#include "dashboard/DashboardPoster.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"
#include "session/GamePlayerInfo.h"
#include "support/LoopbackServer.h"

using namespace platform;

namespace {

class EquipmentReportWireTest : public boattest::BoatTest {
 protected:
  void SetUp() override {
    BoatTest::SetUp();
    Http::SetTimeouts(1.0, 5.0);
    Http::SetTransport(std::make_unique<CurlTransport>());
    server.SetFallback(200, "ok");
    DashboardPoster::baseUri = server.Url("/api");
  }
  void TearDown() override {
    BoatTest::TearDown();
    Http::SetTimeouts(Http::kDefaultConnectSeconds, Http::kDefaultTotalSeconds);
  }

  // The requests to `path` once `count` have come, waiting in real time while frames run.
  std::vector<testsupport::RecordedRequest> AwaitRequests(const std::string& path, size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<testsupport::RecordedRequest> found;
    while (std::chrono::steady_clock::now() < end) {
      found.clear();
      for (const auto& r : server.Requests())
        if (r.path == path) found.push_back(r);
      if (found.size() >= count) return found;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "fewer than " << count << " requests to " << path;
    return found;
  }

  testsupport::LoopbackServer server;
};

TEST_F(EquipmentReportWireTest, TheFirstLookArrivesWithItsPlaceAndNameInFieldOrder) {
  boattest::Deck deck;
  deck.items = {{"Thermometer", true, true, 0, false, {-1.46f, -0.04f, 4.26f}}};
  StartSession(deck);
  Tag("Thermometer");
  const auto requests = AwaitRequests("/api/viewedBoatEquipment", 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_FALSE(requests[0].multipartBroken);
  const std::vector<FormField> expected = {
      {"sceneId", "vrboat"},
      {"courseId", "C-17"},
      {"uuid", "U-9"},
      {"diveId", GamePlayerInfo::Instance().DiveId()},
      {"location", "(-1.5, 0.0, 4.3)"},  // one decimal each; a coordinate near 0 reads 0.0
      {"eventTime", "638396640000000000"},
      {"equipment", "Thermometer"},
  };
  EXPECT_EQ(requests[0].Fields(), expected);
}

}  // namespace

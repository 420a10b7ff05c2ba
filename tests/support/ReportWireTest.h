#pragma once
// An activity test whose reports go over a real socket to a loopback dashboard, so that a test
// can check the bytes the teacher's dashboard receives.
//
// Header-level, like ActivityTest.h: only the activity test programs include it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dashboard/DashboardPoster.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"
#include "support/LoopbackServer.h"

namespace activitytest {

/// @brief `Fixture` (an activity's fixture) with its reports sent for real to `server`.
template <class Fixture>
class ReportWireTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    platform::Http::SetTimeouts(1.0, 5.0);
    platform::Http::SetTransport(std::make_unique<platform::CurlTransport>());
    server.SetFallback(200, "ok");
    DashboardPoster::baseUri = server.Url("/api");
  }
  void TearDown() override {
    Fixture::TearDown();
    platform::Http::SetTimeouts(platform::Http::kDefaultConnectSeconds,
                                platform::Http::kDefaultTotalSeconds);
  }

  /// @brief The requests to `path` once `count` have come, waiting in real time while frames
  /// of `dt` run (0 holds the game clock still).
  std::vector<testsupport::RecordedRequest> AwaitRequests(const std::string& path, size_t count,
                                                          float dt = Fixture::kStep) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<testsupport::RecordedRequest> found;
    while (std::chrono::steady_clock::now() < end) {
      found.clear();
      for (const auto& r : server.Requests())
        if (r.path == path) found.push_back(r);
      if (found.size() >= count) return found;
      this->Frame(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "fewer than " << count << " requests to " << path;
    return found;
  }
  /// @brief The first request to `path`, as AwaitRequests waits for it.
  testsupport::RecordedRequest AwaitRequest(const std::string& path, float dt = Fixture::kStep) {
    auto found = AwaitRequests(path, 1, dt);
    return found.empty() ? testsupport::RecordedRequest{} : std::move(found.front());
  }

  testsupport::LoopbackServer server;
};

}  // namespace activitytest

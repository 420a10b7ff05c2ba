#pragma once
// A signed-in player, a real HTTP server on 127.0.0.1 and the real transport, with frames
// stepped against the wall clock, since real transfers take real milliseconds.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "dashboard/DashboardPoster.h"
#include "platform/base/Clock.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "session/GamePlayerInfo.h"
#include "support/LoopbackServer.h"

namespace dashtest {

// 2024-01-01T00:00:00Z in ticks, as every report of these tests is timed.
inline constexpr const char* kTime = "638396640000000000";
inline constexpr int64_t kTicks = 638396640000000000LL;
inline constexpr const char* kDiveId = "G1.4_L-03e88dc0a5c9900c0000007";

class DashboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Prefs::UseMemory();
    platform::Config::Set("classroom.key", "a3f1c9e27b5d4086f2e9c1b7d3a5e804");
    platform::Application::Reset();
    platform::Http::SetTimeouts(1.0, 5.0);
    platform::Http::SetTransport(std::make_unique<platform::CurlTransport>());
    platform::Clock::Fix(kTicks);
    StartEngine();
  }

  void TearDown() override {
    engine.reset();
    platform::Http::Shutdown();
    platform::Http::SetTimeouts(platform::Http::kDefaultConnectSeconds,
                                platform::Http::kDefaultTotalSeconds);
    platform::Clock::Unfix();
    platform::Random::ClearQueues();
    platform::Application::Reset();
    platform::Config::Reset();
    platform::EncryptedPrefs::ClearKey();
  }

  // A new run of the game: fresh engine, the signed-in player, the test server as dashboard.
  void StartEngine() {
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    DashboardPoster::baseUri = server.Url("/api");
    auto& player = GamePlayerInfo::Instance();
    player.SetCourseValues("C-17", "Reef Class", "Ms Tide");
    player.SetUserValues("S-3", "Ana", "Reyes");
    player.SetUUID("U-9");
    platform::Random::QueueInts({1000, 7});
    player.GenerateDiveId();
  }

  // Steps frames until `done` holds; false after `seconds` of wall-clock time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine->Tick(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Steps a few frames while nothing is expected to happen.
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      engine->Tick(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  static std::string Cache() {
    return platform::Prefs::GetString(DashboardPoster::PLAYERPREF_FAILED_POSTS_KEY, "");
  }

  testsupport::LoopbackServer server;
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace dashtest

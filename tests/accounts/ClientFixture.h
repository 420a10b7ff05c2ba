#pragma once
// A menu scene reduced to the class-code client: fresh settings, an in-memory preference store,
// and a log of the client's events with the frame each one came on.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "accounts/TidemarkAccounts.h"
#include "platform/base/Event.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/net/HttpTransport.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"

namespace accounts_test {

inline constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kProductionAddress = "https://accounts.reef.test/quick_class";
inline constexpr const char* kDevelopmentAddress = "https://dev-accounts.reef.test/quick_class";
inline constexpr const char* kLocalTestAddress = "http://localhost:8782/quick_class";

/// @brief An engine with one class-code client and a record of what it announced.
class ClientFixture : public ::testing::Test {
 protected:
  ClientFixture() {
    platform::Prefs::UseMemory();
    platform::Config::Reset();
    platform::Application::Reset();
    platform::Config::Set("classroom.key", kKey);
    platform::Config::Set("accounts.productionAddress", kProductionAddress);
    platform::Config::Set("accounts.developmentAddress", kDevelopmentAddress);
    platform::Config::Set("accounts.localTestAddress", kLocalTestAddress);
    platform::Config::Set("pageHosts.production", "play.reef.test");
    platform::Config::Set("pageHosts.development", "dev.play.reef.test");
    platform::Config::Set("pageHosts.localTest", "localhost:");
    platform::EncryptedPrefs::SetKey(kKey);
  }
  ~ClientFixture() override {
    platform::Http::Shutdown();
    platform::EncryptedPrefs::ClearKey();
    platform::Config::Reset();
    platform::Application::Reset();
  }

  /// @brief A client on its own object; its Start runs on the next frame.
  TidemarkAccounts& AddClient(bool autoLogin = true, bool record = true) {
    auto& client =
        platform::SceneObject::Create("TidemarkAccounts").AddComponent<TidemarkAccounts>();
    client.autoLogin = autoLogin;
    if (record) Record(client);
    return client;
  }

  /// @brief Notes each event as "<name>@<frame>".
  void Record(TidemarkAccounts& client) {
    Record(client.onTidemarkUserLoggedIn, client.onTidemarkUserLoggedOut,
           client.onTidemarkGotClassData, client.onTidemarkUserLoginError);
  }
  /// @brief Notes a client's sign-in ("in"), sign-out ("out"), class data ("data") and errors
  /// ("error:<message>") as "<name>@<frame>".
  void Record(platform::Event<>& in, platform::Event<>& out, platform::Event<>& data,
              platform::Event<const std::string&>& error) {
    auto note = [this](std::string what) {
      events.push_back(what + "@" + std::to_string(platform::Time::frameCount()));
    };
    in.Subscribe([note] { note("in"); });
    out.Subscribe([note] { note("out"); });
    data.Subscribe([note] { note("data"); });
    error.Subscribe([note](const std::string& message) { note("error:" + message); });
  }

  /// @brief The event log so far, emptied.
  std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

  /// @brief Runs frames, letting real time pass (for answers over a real socket), until `done`
  /// holds; false after five seconds.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.Tick(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  /// @brief The frame the next Tick runs, as events report it.
  [[nodiscard]] static std::string NextFrame() {
    return std::to_string(platform::Time::frameCount() + 1);
  }

  platform::Engine engine;
  std::vector<std::string> events;
};

}  // namespace accounts_test

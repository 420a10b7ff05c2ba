#pragma once
// The real menu scene, loaded once, against a fake dashboard and account service: what the
// fuzz targets of the answers the menu reads run in.

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/net/FakeTransport.h"
#include "platform/storage/Prefs.h"

namespace fuzzing {

/// @brief The menu scene with every request answered by `Answer` (set per input).
class MenuHarness {
 public:
  static MenuHarness& Get() {
    static MenuHarness harness;
    return harness;
  }
  /// @brief The body every request is answered with, from now on.
  std::string answer;

  /// @brief A fresh fake transport (the old one's record of requests goes with it).
  void FreshTransport() {
    auto& fake = platform::FakeTransport::Install();
    fake.SetAutoResponder([this](const platform::WebRequest&) {
      return std::optional<platform::WebResult>(platform::WebResult{false, 200, answer, ""});
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1 / 60.f);
  }

 private:
  MenuHarness() {
    platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
    platform::Prefs::UseMemory();
    platform::Config::Set("classroom.key", "a3f1c9e27b5d4086f2e9c1b7d3a5e804");
    FreshTransport();
    engine = std::make_unique<platform::Engine>();
    platform::SceneManager::LoadScene("MainMenu");
    Frames(2);
  }
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace fuzzing

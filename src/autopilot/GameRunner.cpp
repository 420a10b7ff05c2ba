#include "autopilot/GameRunner.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "autopilot/Autopilot.h"
#include "autopilot/GameOptions.h"
#include "autopilot/Transcript.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/storage/Prefs.h"
#include "server/ClassroomServer.h"
#include "session/GamePlayerInfo.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ConfigurePlatform(const GameOptions& o) {
  using platform::Application;
  using platform::RuntimePlatform;
  if (o.platform == "android")
    Application::SetPlatform(RuntimePlatform::Android);
  else if (o.platform == "web")
    Application::SetPlatform(RuntimePlatform::WebGLPlayer);
  else
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
  Application::SetAbsoluteURL(o.platform == "web" ? o.pageUrl : "");
}

// Every address setting points at the same services, so that a web build finds them whichever
// page host it was served from.
void PointAt(const std::string& accounts, const std::string& dashboard) {
  for (const char* k :
       {"accounts.productionAddress", "accounts.developmentAddress", "accounts.localTestAddress"})
    platform::Config::Set(k, accounts);
  for (const char* k :
       {"dashboard.productionBase", "dashboard.developmentBase", "dashboard.localTestBase"})
    platform::Config::Set(k, dashboard);
}

float DefaultSeconds(AutoplayMode mode) {
  switch (mode) {
    case AutoplayMode::Play:
      return 1800;
    case AutoplayMode::Idle:
      return 600;
    default:
      return 60;
  }
}

}  // namespace

int RunGame(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseGameOptions(args, &error);
  if (!parsed) {
    std::cerr << "reefscope: " << error << "\n";
    return 2;
  }
  const GameOptions o = *parsed;
  if (o.help) {
    std::cout << GameUsage();
    return 0;
  }
  std::cout << "Reefscope " << platform::Application::version() << "\n";

  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  if (ec) {
    std::cerr << "reefscope: cannot use the data folder " << o.dataDir << ": " << ec.message()
              << "\n";
    return 2;
  }
  platform::Prefs::UseFile(std::filesystem::path(o.dataDir) / "prefs.json");
  ConfigurePlatform(o);

  std::unique_ptr<server::ClassroomServer> services;
  if (o.accountsUrl.empty()) {
    server::ServerOptions so;
    so.databasePath = o.dataDir + "/classroom.db";
    so.seedFile = platform::Application::contentRoot() + "/classroom/demo.json";
    services = std::make_unique<server::ClassroomServer>(so);
    if (!services->Start(&error)) {
      std::cerr << "reefscope: the classroom services did not start: " << error << "\n";
      return 1;
    }
    std::cout << "Classroom services on " << services->BaseUrl() << " (demo class REEF5)\n";
    PointAt(services->AccountsUrl(), services->DashboardUrl());
  } else {
    PointAt(o.accountsUrl, o.dashboardUrl);
  }

  // Headless, nobody but the autopilot can press a button: without it the run only idles.
  if (o.autoplay == AutoplayMode::Off)
    std::cout << "No window and no --autoplay: nobody is at the controls, so the menu just waits "
                 "until the run stops.\nAdd --autoplay to let the autopilot sign a class in and "
                 "play as a student (--autoplay=idle lets the dive's time run out); --help lists "
                 "the options.\n"
              << std::flush;

  // The game's own log is for developers; the transcript is what the student saw.
  platform::Log::SetQuiet(o.autoplay != AutoplayMode::Off);
  Transcript transcript([](const std::string& line) { std::cout << line << "\n" << std::flush; });
  auto say = [&transcript](const std::string& line) { transcript.Say(line); };
  platform::Http::SetTransport(
      std::make_unique<ReportingTransport>(std::make_unique<platform::CurlTransport>(), say));

  int status = 0;
  {
    platform::Engine engine;
    engine.AddSystem(&transcript);
    std::unique_ptr<Autopilot> pilot;
    if (o.autoplay != AutoplayMode::Off) {
      Autopilot::Plan plan;
      plan.mode = o.autoplay;
      plan.classCode = o.classCode.empty() ? "REEF5" : o.classCode;
      plan.player = o.player;
      pilot = std::make_unique<Autopilot>(plan, transcript);
      engine.AddSystem(pilot.get());
    }
    platform::SceneManager::LoadScene("MainMenu");
    const float limit = o.maxSeconds > 0 ? o.maxSeconds : DefaultSeconds(o.autoplay);
    while (platform::Time::unscaledTime() < limit && !platform::Application::quitRequested()) {
      if (pilot && pilot->finished()) break;
      engine.Tick(kFrame);
      // Simulated time must not race ahead of the network: wait a little while it works.
      if (platform::Http::Transport().InFlight() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    platform::Application::Quit();
    // Reports made on the way out (the end of a dive) still reach the dashboard.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
      engine.Tick(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (platform::Http::Transport().InFlight() > 0 &&
             std::chrono::steady_clock::now() < deadline);
    if (pilot) {
      if (pilot->succeeded()) {
        transcript.Say("autopilot: done");
      } else {
        const std::string why =
            pilot->finished()
                ? pilot->failure()
                : "ran out of time (" + std::to_string(static_cast<int>(limit)) + " s)";
        std::cerr << "reefscope: the autopilot did not finish: " << why << "\n";
        status = 1;
      }
      // The program, not the student, looks up whose journal to show.
      if (services && GamePlayerInfo::IsSet()) {
        const GamePlayerInfo& player = GamePlayerInfo::Instance();
        std::cout << "\nThe student's journal, as the classroom services hold it:\n"
                  << services->JournalText(player.CourseId(), player.UserId()) << "\n";
      }
    }
    engine.RemoveSystem(&transcript);
    if (pilot) engine.RemoveSystem(pilot.get());
  }
  platform::Http::Shutdown();
  // What the run stored (the journal's last closings too) is on disk before the program ends;
  // reports still unanswered stay in the journal for the next run.
  if (!platform::Prefs::Sync(std::chrono::seconds(2)))
    std::cerr << "reefscope: the last preference changes may not be on disk yet\n";
  if (services) services->Stop();
  return status;
}

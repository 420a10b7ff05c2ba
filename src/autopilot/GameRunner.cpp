#include "autopilot/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "autopilot/Autopilot.h"
#include "autopilot/DisplayOptions.h"
#include "autopilot/GameOptions.h"
#include "autopilot/GameSettings.h"
#include "autopilot/Transcript.h"
#include "platform/base/Collation.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Browser.h"
#include "platform/core/Config.h"
#include "platform/core/ContentFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/LaunchIntent.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/launch/DataFolderLock.h"
#include "platform/launch/DesktopLaunchIntent.h"
#include "platform/launch/LaunchSocket.h"
#include "platform/launch/SystemBrowser.h"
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

// How long a later launch waits for the running game to listen (it may be starting too).
constexpr auto kHandOverPatience = std::chrono::seconds(5);

// Another game holds the data folder: hand it the address, if there is one, and say what
// happened. The exit status of this launch.
int LeaveTheFolderToItsHolder(const GameOptions& o, long holder) {
  const std::string who = holder > 0 ? "process " + std::to_string(holder) : "another process";
  if (o.openUrl.empty()) {
    std::cerr << "reefscope: the data folder " << o.dataDir << " is in use by the game running as "
              << who << "; close that game first, or give this one its own --data-dir\n";
    return 1;
  }
  std::string error;
  if (!platform::LaunchSocket::Send(o.dataDir, o.openUrl, kHandOverPatience, &error)) {
    std::cerr << "reefscope: the game running as " << who
              << " on this data folder did not take the address: " << error << "\n";
    return 1;
  }
  std::cout << "Handed the address to the game already running as " << who << ".\n";
  return 0;
}

// Which answers the runner waits for before the next frame.
enum class Awaiting { WhatTheGameWaitsFor, Everything };

// Simulated time must not race ahead of an answer the game waits for (the class sign-in, the
// progress): with one in flight, the next frame waits for an answer, as long as the network
// takes but never more than a frame's worth. Reports travel while the game plays on; at the end
// of the run, every answer is waited for.
void WaitForTheNetwork(Awaiting awaiting = Awaiting::WhatTheGameWaitsFor) {
  platform::HttpTransport& http = platform::Http::Transport();
  const size_t waitedFor =
      awaiting == Awaiting::Everything ? http.InFlight() : http.AwaitedInFlight();
  if (waitedFor > 0) http.WaitForAnswer(std::chrono::milliseconds(1));
}

// How much faster than real time the run went: the game's own seconds over the wall's.
std::string HeadlessSpeed(double simulated, double wall) {
  char line[160];
  std::snprintf(line, sizeof line,
                "Headless speed: %.1f s of game time in %.3f s of wall time, %.0f times real time",
                simulated, wall, wall > 0 ? simulated / wall : 0.0);
  return line;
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
  const platform::ContentSearch content = platform::FindContentFolder(o.content);
  if (!content.found) {
    std::cerr << "reefscope: " << content.Error();
    return 2;
  }
  platform::Application::SetContentRoot(content.found->path);
  if (!UseDeploymentSettings(o, &error)) {
    std::cerr << "reefscope: " << error << "\n";
    return 2;
  }
  if (o.printSettings) {
    std::cout << SettingsReport(*content.found);
    return 0;
  }
  if (!platform::SceneManager::CanLoad(o.scene)) {
    std::cerr << "reefscope: there is no scene named \"" << o.scene << "\"\n";
    return 2;
  }
  std::cout << "Reefscope " << platform::Application::version() << "\n";
  // The name collator takes milliseconds to build: it is built while the services start, not
  // in the frame that first sorts a class list.
  std::jthread warmCollation([] { (void)platform::CompareCultureAware("", ""); });

  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  if (ec) {
    std::cerr << "reefscope: cannot use the data folder " << o.dataDir << ": " << ec.message()
              << "\n";
    return 2;
  }
  // One game per data folder, held until this function returns: two would overwrite each
  // other's stored reports.
  platform::DataFolderLock::Attempt folder = platform::DataFolderLock::Acquire(o.dataDir);
  if (!folder.lock) {
    if (!folder.error.empty()) {
      std::cerr << "reefscope: " << folder.error << "\n";
      return 2;
    }
    return LeaveTheFolderToItsHolder(o, folder.holder);
  }
  // Later launches (the browser's sign-in redirect) hand their address in through here.
  std::unique_ptr<platform::LaunchSocket> launches =
      platform::LaunchSocket::Listen(o.dataDir, &error);
  if (!launches)
    std::cerr << "reefscope: addresses opened while the game runs will not reach it: " << error
              << "\n";
  platform::Prefs::UseFile(std::filesystem::path(o.dataDir) / "prefs.json");
  ConfigurePlatform(o);

  std::unique_ptr<server::ClassroomServer> services;
  // Without services named anywhere (only the package's development values), the game brings
  // its own, so that one command shows the whole game working.
  if (o.accountsUrl.empty() && !SettingsNameServices()) {
    server::ServerOptions so;
    so.databasePath = o.dataDir + "/classroom.db";
    so.seedFile = platform::Application::contentRoot() + "/classroom/demo.json";
    services = std::make_unique<server::ClassroomServer>(so);
    if (!services->Start(&error)) {
      std::cerr << "reefscope: the classroom services did not start: " << error << "\n";
      return 1;
    }
    std::cout << "Classroom services on " << services->BaseUrl() << " (demo class REEF5)\n";
    PointAtServices(services->AccountsUrl(), services->DashboardUrl(), "the game's own services",
                    "the game's own services");
  }

  if (!services)
    if (const std::string half = HalfNamedServices(); !half.empty())
      std::cerr << "reefscope: " << half << "\n";

  // A window where a display is reachable; without one (or OpenGL 3.3) the run is headless.
  std::unique_ptr<desktop::DesktopFrontEnd> window =
      OpenWindow(o.display, o.autoplay != AutoplayMode::Off);
  // Headless, nobody but the autopilot can press a button: without it the run only idles.
  if (o.autoplay == AutoplayMode::Off && !window)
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
    platform::LaunchIntent::Install(
        std::make_unique<platform::DesktopLaunchIntent>(o.openUrl, launches.get()));
    platform::Browser::Install(std::make_unique<platform::SystemBrowser>());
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
    const auto playStarted = std::chrono::steady_clock::now();
    platform::SceneManager::LoadScene(o.scene);
    // The menu's components start on the first frame; then the game has the focus, which
    // delivers the address it was opened with.
    engine.Tick(kFrame);
    engine.NotifyApplicationFocus(true);
    // A person at the window plays as long as they like; the autopilot keeps its time limit.
    const bool person = window && o.autoplay == AutoplayMode::Off;
    const float limit = o.maxSeconds > 0 ? o.maxSeconds
                        : person         ? 1e9f
                                         : DefaultSeconds(o.autoplay);
    const auto started = std::chrono::steady_clock::now();
    while (platform::Time::unscaledTime() < limit && !platform::Application::quitRequested()) {
      if (pilot && pilot->finished()) break;
      if (window && !window->BeginFrame()) break;
      // A person's frames take the real time; the autopilot's the fixed step, so its runs and
      // screenshots are the same on every machine.
      engine.Tick(person ? window->RealDelta() : kFrame);
      if (window) {
        window->EndFrame();
        // With vsync the autopilot plays at the speed a person watches; without, flat out.
        if (!person && o.display.vsync)
          std::this_thread::sleep_until(
              started + std::chrono::duration<double>(platform::Time::unscaledTime()));
      }
      WaitForTheNetwork();
    }
    platform::Application::Quit();
    // Reports made on the way out (the end of a dive) still reach the dashboard.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
      engine.Tick(kFrame);
      WaitForTheNetwork(Awaiting::Everything);
    } while (platform::Http::Transport().InFlight() > 0 &&
             std::chrono::steady_clock::now() < deadline);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - playStarted;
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
    if (pilot) std::cout << HeadlessSpeed(platform::Time::unscaledTime(), wall.count()) << "\n";
    engine.RemoveSystem(&transcript);
    if (pilot) engine.RemoveSystem(pilot.get());
    platform::LaunchIntent::Install(nullptr);
  }
  window.reset();
  platform::Http::Shutdown();
  // What the run stored (the journal's last closings too) is on disk before the program ends;
  // reports still unanswered stay in the journal for the next run.
  if (!platform::Prefs::Close(std::chrono::seconds(2)))
    std::cerr << "reefscope: the last preference changes may not be on disk yet\n";
  if (services) services->Stop();
  return status;
}

// What a dashboard report costs the frame that makes it: the report call with the real transport
// against a live server on 127.0.0.1, beside the same client on the in-process fake; and what
// caching a failed report costs as the cache grows, beside one plain append with fdatasync.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dashboard/DashboardPoster.h"
#include "dashboard/FailedPostCache.h"
#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/storage/Prefs.h"
#include "session/GamePlayerInfo.h"
#include "support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void SignIn() {
  platform::Log::SetQuiet(true);
  platform::Config::Set("classroom.key", "a3f1c9e27b5d4086f2e9c1b7d3a5e804");
  auto& player = GamePlayerInfo::Instance();
  player.SetCourseValues("C-17", "Reef Class", "Ms Tide");
  player.SetUserValues("S-3", "Ana", "Reyes");
  player.SetUUID("U-9");
}

// Median, 90th and 99th percentile of the timed calls, in microseconds.
void Percentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) { return us[static_cast<size_t>(q * (us.size() - 1))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p90_us"] = at(0.9);
  state.counters["p99_us"] = at(0.99);
}

struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "reefscope-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// Reports made the way the game makes them: inside a frame, by a component's Update.
struct Tagger : platform::Component {
  int perFrame = 8;
  std::vector<double>* us = nullptr;
  double framed = 0;   // seconds spent in the report calls this frame
  bool armed = false;  // frames that only deliver answers make no reports
  void Update() override {
    framed = 0;
    if (!armed) return;
    armed = false;
    for (int i = 0; i < perFrame; ++i) {
      const auto start = Clock::now();
      DashboardPoster::TaggedOrganism("(1.5, 0.0, -2.3)", 3, "Clownfish");
      const auto end = Clock::now();
      framed += std::chrono::duration<double>(end - start).count();
      us->push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
};

// One frame with eight tag reports per iteration; the time is that of the report calls, and
// the rest of the frame (handing the requests over, journal and answers) is a counter per report.
void TagReports(benchmark::State& state, platform::Engine& engine) {
  std::vector<double> us;
  us.reserve(1 << 20);
  auto& tagger = platform::SceneObject::Create("Diver").AddComponent<Tagger>();
  tagger.us = &us;
  double rest = 0;
  for (auto _ : state) {
    tagger.armed = true;
    const auto start = Clock::now();
    engine.Tick(1 / 60.f);
    const double frame = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(tagger.framed);
    rest += frame - tagger.framed;
    // Answers are let in between frames, untimed, so nothing piles up.
    while (platform::Http::Transport().InFlight() > 0) {
      engine.Tick(1 / 60.f);
      std::this_thread::yield();
    }
  }
  state.counters["rest_of_frame_us_per_report"] =
      rest * 1e6 / static_cast<double>(state.iterations() * tagger.perFrame);
  Percentiles(state, us);
  tagger.us = nullptr;
}

void BM_TagReportFakeTransport(benchmark::State& state) {
  TempFolder folder;
  platform::Prefs::UseFile(folder.path / "prefs.json");
  auto& fake = platform::FakeTransport::Install();
  fake.SetAutoResponder([](const platform::WebRequest&) {
    return std::optional<platform::WebResult>(platform::WebResult{false, 200, "ok", ""});
  });
  {
    platform::Engine engine;
    SignIn();
    DashboardPoster::baseUri = "http://127.0.0.1:9/api";
    TagReports(state, engine);
  }
  platform::Http::Shutdown();
  platform::Prefs::UseMemory();
}
BENCHMARK(BM_TagReportFakeTransport)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_TagReportRealTransport(benchmark::State& state) {
  TempFolder folder;
  platform::Prefs::UseFile(folder.path / "prefs.json");
  testsupport::LoopbackServer server;
  server.SetFallback(200, "ok");
  platform::Http::SetTransport(std::make_unique<platform::CurlTransport>());
  {
    platform::Engine engine;
    SignIn();
    DashboardPoster::baseUri = server.Url("/api");
    TagReports(state, engine);
  }
  platform::Http::Shutdown();
  platform::Prefs::UseMemory();
}
BENCHMARK(BM_TagReportRealTransport)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Frames of a dive while the dashboard is gone (its port closed): each frame makes a report,
// and the failures of earlier ones come back and are cached. The time is the whole frame's.
void BM_FrameWithTheDashboardGone(benchmark::State& state) {
  TempFolder folder;
  platform::Prefs::UseFile(folder.path / "prefs.json");
  testsupport::ClosedPort closed;
  platform::Http::SetTransport(std::make_unique<platform::CurlTransport>());
  std::vector<double> us;
  {
    platform::Engine engine;
    SignIn();
    DashboardPoster::baseUri = closed.Url("/api");
    auto& tagger = platform::SceneObject::Create("Diver").AddComponent<Tagger>();
    tagger.perFrame = 1;
    std::vector<double> calls;
    tagger.us = &calls;
    for (auto _ : state) {
      tagger.armed = true;
      const auto start = Clock::now();
      engine.Tick(1 / 60.f);
      const auto end = Clock::now();
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
      us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      std::this_thread::sleep_for(std::chrono::microseconds(200));  // failures come back meanwhile
    }
    state.counters["max_us"] = *std::max_element(us.begin(), us.end());
    tagger.us = nullptr;
  }
  Percentiles(state, us);
  platform::Http::Shutdown();
  platform::Prefs::UseMemory();
}
BENCHMARK(BM_FrameWithTheDashboardGone)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

const std::string kEntry =
    FailedPostCache::FormEntry("/taggedOrganism", {{"sceneId", "vrdive"},
                                                   {"courseId", "C-17"},
                                                   {"uuid", "U-9"},
                                                   {"diveId", "G1.4_L-03e88dc0a5c9900c0000007"},
                                                   {"location", "(1.5, 0.0, -2.3)"},
                                                   {"eventTime", "638396640000000000"},
                                                   {"pyramidLocation", "3"},
                                                   {"creatureName", "Clownfish"}});

// One failed report appended to a cache that already holds `range(0)` entries, in a store kept
// in a real file (outside a frame, so each append is written at once).
void BM_FailedPostAppend(benchmark::State& state) {
  TempFolder folder;
  platform::Prefs::UseFile(folder.path / "prefs.json");
  const auto entries = static_cast<size_t>(state.range(0));
  std::string cache;
  for (size_t i = 0; i < entries; ++i) cache += (i ? "," : "") + kEntry;
  platform::Prefs::SetString(FailedPostCache::PREF_NAME, cache);
  platform::Prefs::Save();
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    FailedPostCache::Append(kEntry);
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  Percentiles(state, us);
  platform::Prefs::UseMemory();
}
BENCHMARK(BM_FailedPostAppend)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The floor under any durable append: one entry written to a file and fdatasync'ed.
void BM_AppendAndFdatasyncBaseline(benchmark::State& state) {
  TempFolder folder;
  const int fd = ::open((folder.path / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  const std::string line = kEntry + "\n";
  for (auto _ : state) {
    if (::write(fd, line.data(), line.size()) < 0) state.SkipWithError("write failed");
    ::fdatasync(fd);
  }
  ::close(fd);
}
BENCHMARK(BM_AppendAndFdatasyncBaseline)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace

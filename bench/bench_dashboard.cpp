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
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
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

// One tag report per iteration, timed alone; every few reports frames run (untimed) so that
// answers are delivered and nothing piles up.
void TagReports(benchmark::State& state, platform::Engine& engine) {
  std::vector<double> us;
  us.reserve(1 << 16);
  int made = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    DashboardPoster::TaggedOrganism("(1.5, 0.0, -2.3)", 3, "Clownfish");
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    if (++made % 16 == 0) {
      while (platform::Http::Transport().InFlight() > 0) {
        engine.Tick(1 / 60.f);
        std::this_thread::yield();
      }
    }
  }
  Percentiles(state, us);
}

void BM_TagReportFakeTransport(benchmark::State& state) {
  platform::Prefs::UseMemory();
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
}
BENCHMARK(BM_TagReportFakeTransport)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TagReportRealTransport(benchmark::State& state) {
  platform::Prefs::UseMemory();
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
}
BENCHMARK(BM_TagReportRealTransport)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
// in a real file. The appends measured barely change the size.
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
    ->Iterations(40)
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

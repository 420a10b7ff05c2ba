// The renderer on the Tag scene at 1280x720 with Mesa's software OpenGL (a private Xvfb
// display where there is none): milliseconds per frame, draw calls per frame, the render pass
// against the game's own frame (the engine's tick), and heap allocations in a steady frame,
// for the flat view and the stereo one. A real GPU is not assumed; the figures are for
// comparing changes on one machine.
#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCount.h"
#include "autopilot/ScenePictures.h"
#include "platform/core/Application.h"
#include "platform/xr/XR.h"
#include "render/Gl.h"

namespace {

using benchalloc::allocations;

// One window for the whole program: the benchmark library calls each case more than once.
// It is left to the end of the process, past the engine's own static state.
ScenePictures* Window(std::string* error) {
  static ScenePictures* window = ScenePictures::Open(1280, 720, error).release();
  return window;
}

void RenderTag(benchmark::State& state, bool stereo) {
  std::string error;
  ScenePictures* pictures = Window(&error);
  if (!pictures) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  pictures->Begin("Tag");
  pictures->Run(6);  // the dive has faded in; its start panel is up over the reef
  if (stereo) {
    platform::XRSettings::SetLoadedDevice("cardboard");
    platform::XRSettings::SetEnabled(true);
  }
  (void)pictures->Frame();  // meshes and pictures are uploaded on first sight
  const int uploads =
      pictures->renderer().meshes().uploads() + pictures->renderer().textures().uploads();
  platform::Engine& engine = platform::Engine::Current();
  double tickSeconds = 0, renderSeconds = 0;
  long renderAllocations = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    engine.Tick(1.0f / 60);
    const auto t1 = Clock::now();
    const long before = allocations.load();
    pictures->renderer().Render(1280, 720);
    glFinish();  // the frame is drawn, not just queued
    renderAllocations += allocations.load() - before;
    const auto t2 = Clock::now();
    tickSeconds += std::chrono::duration<double>(t1 - t0).count();
    renderSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const auto n = static_cast<double>(state.iterations());
  const render::FrameStats& stats = pictures->renderer().stats();
  state.counters["render_ms"] = renderSeconds / n * 1000;
  state.counters["game_tick_ms"] = tickSeconds / n * 1000;
  state.counters["render/game"] = tickSeconds > 0 ? renderSeconds / tickSeconds : 0;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["mesh_instances"] = stats.meshInstances;
  state.counters["mesh_draws"] = stats.meshBatches;
  state.counters["allocs/frame"] = static_cast<double>(renderAllocations) / n;
  state.counters["uploads_after_first"] =
      pictures->renderer().meshes().uploads() + pictures->renderer().textures().uploads() - uploads;
  platform::XRSettings::SetEnabled(false);
}

void BM_TagFrame(benchmark::State& state) {
  RenderTag(state, false);
}
void BM_TagFrameStereo(benchmark::State& state) {
  RenderTag(state, true);
}
BENCHMARK(BM_TagFrame)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_TagFrameStereo)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

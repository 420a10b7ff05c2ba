// Swimming creatures: the cost of one frame per creature, with the frame loop's own cost per
// component beside it for comparison, and no heap allocation in a steady frame. Target: at
// most 20 ns per creature per frame at the top of the scene.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "motion/SwimmingMovement.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct Idle : platform::Component {
  void Update() override {}
};

// Runs steady frames of `n` creatures made by `make`, and reports time and allocations.
template <class Make>
void Frames(benchmark::State& state, Make make) {
  platform::LogCapture quiet;  // creatures without an animator say so once each
  platform::Engine engine;
  platform::Random::Seed(1);
  const int n = static_cast<int>(state.range(0));
  auto& school = platform::SceneObject::Create("School");
  for (int i = 0; i < n; ++i) make(school, i);
  engine.Tick(kFrame);  // first updates: targets drawn, volumes scheduled
  engine.Tick(kFrame);
  const long before = benchalloc::allocations.load();
  for (auto _ : state) engine.Tick(kFrame);
  const double perFrame = benchalloc::PerIteration(before, state);
  state.counters["allocs/frame"] = perFrame;
  state.counters["per creature"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  if (perFrame > 0) state.SkipWithError("a steady frame allocated on the heap");
}

// Creature `i` of a reef of creatures spread 3 m apart, each in its own volume, placed under
// `parent` (or at the top of the scene).
void PlaceCreature(int i, platform::SceneObject* parent) {
  auto& fish = platform::SceneObject::Create("Fish " + std::to_string(i));
  if (parent) fish.transform().SetParent(&parent->transform());
  fish.transform().localPosition = {static_cast<float>(i % 100) * 3, -8,
                                    static_cast<float>(i / 100) * 3};
  auto& swim = fish.AddComponent<SwimmingMovement>();
  swim.targetVolumes.emplace_back();
  swim.Awake();
}

void BM_SwimmingCreatures(benchmark::State& state) {
  Frames(state, [](platform::SceneObject&, int i) { PlaceCreature(i, nullptr); });
}
BENCHMARK(BM_SwimmingCreatures)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same creatures placed under a school object, as the scenes place them: each step reads and
// writes its place in the world through its parent.
void BM_SwimmingCreaturesInASchool(benchmark::State& state) {
  Frames(state, [](platform::SceneObject& school, int i) { PlaceCreature(i, &school); });
}
BENCHMARK(BM_SwimmingCreaturesInASchool)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same number of objects with a component that does nothing: the frame loop alone.
void BM_FrameLoopAlone(benchmark::State& state) {
  Frames(state, [](platform::SceneObject&, int i) {
    platform::SceneObject::Create("Fish " + std::to_string(i)).AddComponent<Idle>();
  });
}
BENCHMARK(BM_FrameLoopAlone)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

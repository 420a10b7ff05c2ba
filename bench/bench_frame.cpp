// The frame loop's own cost: one Update call per component, one resume per waiting routine,
// and no heap allocation in a steady frame.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace {

struct Swimmer : platform::Component {
  float phase = 0;
  void Update() override { phase += 0.016f; }
};

struct Idle : platform::Component {};

platform::Routine Breathe(long& beats) {
  for (;;) {
    ++beats;
    co_await platform::NextFrame{};
  }
}

void BM_UpdateCalls(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  auto& parent = platform::SceneObject::Create("School");
  for (int i = 0; i < n; ++i)
    platform::SceneObject::Create("Fish", &parent).AddComponent<Swimmer>();
  engine.Tick(0.016f);  // Start runs once; the rest is steady state
  const long before = benchalloc::allocations.load();
  for (auto _ : state) engine.Tick(0.016f);
  state.counters["allocs/frame"] = benchalloc::PerIteration(before, state);
  // Each frame calls Update once per component (plus LateUpdate and FixedUpdate walks).
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResumes(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  long beats = 0;
  auto& host = platform::SceneObject::Create("Diver").AddComponent<Idle>();
  for (int i = 0; i < n; ++i) host.StartCoroutine(Breathe(beats));
  engine.Tick(0.016f);
  const long before = benchalloc::allocations.load();
  for (auto _ : state) engine.Tick(0.016f);
  state.counters["allocs/frame"] = benchalloc::PerIteration(before, state);
  state.SetItemsProcessed(state.iterations() * n);
  benchmark::DoNotOptimize(beats);
}
BENCHMARK(BM_RoutineResumes)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

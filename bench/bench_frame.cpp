// The frame loop's own cost: one Update call per component, one resume per waiting routine,
// and no heap allocation in a steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace {

std::atomic<long> allocations{0};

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
  const long before = allocations.load();
  for (auto _ : state) engine.Tick(0.016f);
  state.counters["allocs/frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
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
  const long before = allocations.load();
  for (auto _ : state) engine.Tick(0.016f);
  state.counters["allocs/frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
  benchmark::DoNotOptimize(beats);
}
BENCHMARK(BM_RoutineResumes)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counting allocations: the replaced global operators pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

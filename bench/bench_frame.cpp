// The frame loop's own cost: one Update call per component, one resume per waiting routine,
// and no heap allocation in a steady frame. Beside the frame, in the same program, its
// baseline: a plain loop of virtual calls over as many heap objects, so the ratio between the
// two holds on a loaded machine. Also the engine's hot paths a headless dive leans on:
// finding a component by type, the pointer's cast over a UI, and the touch tests of physics.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/input/PointerSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct Swimmer : platform::Component {
  float phase = 0;
  void Update() override { phase += 0.016f; }
};

struct Idle : platform::Component {};

// The baseline: what one virtual call per heap object costs with no engine around it.
struct Plain {
  virtual ~Plain() = default;
  virtual void Update() = 0;
};
struct PlainSwimmer : Plain {
  float phase = 0;
  void Update() override { phase += 0.016f; }
};
// A second kind: with one, the compiler may guess the call and make it no virtual call at all.
struct PlainDrifter : Plain {
  float phase = 0;
  void Update() override { phase -= 0.016f; }
};

platform::Routine Breathe(long& beats) {
  for (;;) {
    ++beats;
    co_await platform::NextFrame{};
  }
}

void CountAllocations(benchmark::State& state, long before) {
  state.counters["allocs/frame"] = benchalloc::PerIteration(before, state);
}

// Two classes in turn: every call is a real virtual call, as the frame's are.
void BM_PlainVirtualCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<Plain>> objects;
  for (int i = 0; i < n; ++i) {
    if (i % 2)
      objects.push_back(std::make_unique<PlainDrifter>());
    else
      objects.push_back(std::make_unique<PlainSwimmer>());
  }
  for (auto _ : state)
    for (auto& o : objects) o->Update();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainVirtualCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UpdateCalls(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  auto& parent = platform::SceneObject::Create("School");
  for (int i = 0; i < n; ++i)
    platform::SceneObject::Create("Fish", &parent).AddComponent<Swimmer>();
  engine.Tick(kFrame);  // Start runs once; the rest is steady state
  const long before = benchalloc::allocations.load();
  for (auto _ : state) engine.Tick(kFrame);
  CountAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UpdateCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A reef-like frame: 10,000 components, one in ten with an Update, the rest plain data.
void BM_MixedFrame(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  auto& parent = platform::SceneObject::Create("Reef");
  for (int i = 0; i < n; ++i) {
    auto& o = platform::SceneObject::Create("Coral", &parent);
    if (i % 10 == 0)
      o.AddComponent<Swimmer>();
    else
      o.AddComponent<Idle>();
  }
  engine.Tick(kFrame);
  const long before = benchalloc::allocations.load();
  for (auto _ : state) engine.Tick(kFrame);
  CountAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MixedFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutineResumes(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  long beats = 0;
  auto& host = platform::SceneObject::Create("Diver").AddComponent<Idle>();
  for (int i = 0; i < n; ++i) host.StartCoroutine(Breathe(beats));
  engine.Tick(kFrame);
  const long before = benchalloc::allocations.load();
  for (auto _ : state) engine.Tick(kFrame);
  CountAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * n);
  benchmark::DoNotOptimize(beats);
}
BENCHMARK(BM_RoutineResumes)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The last of eight components on an object, asked for by its type.
void BM_GetComponent(benchmark::State& state) {
  platform::Engine engine;
  auto& o = platform::SceneObject::Create("Clownfish");
  for (int i = 0; i < 7; ++i) o.AddComponent<Idle>();
  o.AddComponent<platform::Text>();
  for (auto _ : state) benchmark::DoNotOptimize(o.GetComponent<platform::Text>());
}
BENCHMARK(BM_GetComponent);

// The pointer over a world canvas of `n` elements (one in eight a button), with as many
// colliders in the water behind it.
void BM_PointerFrame(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  auto& eye = platform::SceneObject::Create("Eye");
  eye.SetTag("MainCamera");
  eye.AddComponent<platform::Camera>();
  auto& canvas = platform::SceneObject::Create("Panel");
  canvas.AddComponent<platform::Canvas>();
  canvas.AddComponent<platform::GraphicRaycaster>();
  canvas.transform().SetPosition({0, 0, 5});
  for (int i = 0; i < n; ++i) {
    auto& e = platform::SceneObject::Create("Element", &canvas);
    e.AddComponent<platform::RectTransform>().sizeDelta = {0.1f, 0.1f};
    e.transform().localPosition = {static_cast<float>(i % 40) * 0.2f - 4, 0, 0};
    if (i % 8 == 0)
      e.AddComponent<platform::Button>();
    else
      e.AddComponent<platform::Image>();
    auto& rock = platform::SceneObject::Create("Rock");
    rock.transform().SetPosition({static_cast<float>(i) * 0.5f, 3, 20});
    rock.AddComponent<platform::SphereCollider>();
  }
  engine.Tick(kFrame);
  for (auto _ : state) platform::PointerSystem::Instance().PreUpdate();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PointerFrame)->Arg(400)->Unit(benchmark::kMicrosecond);

// A physics step of `n` colliders spread over the reef, one in twenty on a moving body.
void BM_PhysicsStep(benchmark::State& state) {
  platform::Engine engine;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& o = platform::SceneObject::Create("Organism");
    o.transform().SetPosition({static_cast<float>(i % 30) * 3, static_cast<float>(i / 30 % 5) * 3,
                               static_cast<float>(i / 150) * 3});
    if (i % 2)
      o.AddComponent<platform::SphereCollider>();
    else
      o.AddComponent<platform::BoxCollider>();
    if (i % 20 == 0) o.AddComponent<platform::Rigidbody>().isKinematic = true;
  }
  engine.Tick(kFrame);
  const long before = benchalloc::allocations.load();
  for (auto _ : state) platform::Physics::Step(kFrame);
  CountAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PhysicsStep)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Drives the game one frame at a time and keeps the lists that decide which components a frame
 * calls. Components join on registration, wait in a queue for Start, and are then walked in the
 * phases their class overrides. Removal leaves null entries, and destruction is queued; the sweep
 * near the frame's end settles both, so positions hold while a walk is under way. Registered
 * systems and reset hooks outlive an engine and set up the next one.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/base/Assert.h"
#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

Engine* current = nullptr;

std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

}  // namespace

// The current pointer is set first so that systems and hooks called from here can already ask for
// the engine. Hooks run last, once the persistent scene exists.
Engine::Engine() {
  REEFSCOPE_ASSERT(!current, "a second engine was created while one is running");
  if (current) Log::Error("A second engine was created while one is running");
  current = this;
  SceneObject::ShapeChanged({});
  Time::Reset({});
  SceneManager::Reset();
  for (const auto& r : EngineSystem::Registered()) {
    r.system->OnEngineStart();
    AddSystem(r.system, r.order);
  }
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", true);
  for (Members& list : lists_) list.items.reserve(1024);
  startQueue_.reserve(256);
  for (auto& hook : ResetHooks()) hook();
}

// The engine stays current until the end, so code run by the teardown can still reach it, and a
// scene leaves the list only after its root objects are torn down.
Engine::~Engine() {
  // Scenes go in reverse load order, the surviving objects last.
  while (!scenes_.empty()) {
    Scene& s = *scenes_.back();
    for (SceneObject* root : s.GetRootGameObjects()) root->TearDown();
    scenes_.pop_back();
  }
  for (SceneObject* root : persistent_->GetRootGameObjects()) root->TearDown();
  persistent_.reset();
  SceneManager::Reset();
  SceneObject::ShapeChanged({});
  current = nullptr;
}

Engine& Engine::Current() {
  REEFSCOPE_ASSERT(current, "the engine was asked for while none is running");
  return *current;
}
bool Engine::Exists() noexcept {
  return current != nullptr;
}

namespace {
std::vector<EngineSystem::Registration>& SystemRegistry() {
  static std::vector<EngineSystem::Registration> list;
  return list;
}
}  // namespace

bool EngineSystem::Register(EngineSystem& system, int order) {
  SystemRegistry().push_back({&system, order});
  return true;
}

std::vector<EngineSystem::Registration> EngineSystem::Registered() {
  auto list = SystemRegistry();
  std::stable_sort(list.begin(), list.end(),
                   [](const Registration& a, const Registration& b) { return a.order < b.order; });
  return list;
}

bool Engine::AddResetHook(std::function<void()> hook) {
  ResetHooks().push_back(std::move(hook));
  return true;
}

void Engine::Register(EngineKey, Component* c) {
  const ComponentType& type = c->type();
  const bool member[kFrameLists] = {true, type.hasFixedUpdate(), type.hasUpdate(),
                                    type.hasLateUpdate()};
  for (size_t l = 0; l < kFrameLists; ++l) {
    if (!member[l]) continue;
    c->engineSlots_[l] = static_cast<uint32_t>(lists_[l].items.size());
    lists_[l].items.push_back(c);
  }
}

void Engine::Unregister(EngineKey, Component* c) noexcept {
  // Each component knows its slots (kept up to date by the end-of-frame compaction).
  for (size_t l = 0; l < kFrameLists; ++l) {
    Members& list = lists_[l];
    const size_t slot = c->engineSlots_[l];
    // A component has a slot number even for lists it never joined, so the entry is cleared only
    // if it really holds this component. Clearing instead of erasing keeps the slots of the others
    // true.
    if (slot < list.items.size() && list.items[slot] == c) {
      list.items[slot] = nullptr;
      ++list.holes;
    }
  }
  if (c->startQueued_)
    for (auto& s : startQueue_)
      if (s == c) s = nullptr;
}

void Engine::QueueStart(EngineKey, Component* c) {
  if (c->startQueued_ || c->started_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

void Engine::QueueDestroy(EngineKey, SceneObject* obj) {
  destroyObjects_.push_back({obj->handle(), obj});
}
void Engine::QueueDestroy(EngineKey, Component* c) {
  destroyComponents_.push_back({c->handle(), c});
}

void Engine::AddSystem(EngineSystem* system, int order) {
  REEFSCOPE_ASSERT(system != nullptr, "an engine system added that does not exist");
  auto same = [&](const InstalledSystem& s) { return s.system == system; };
  if (std::any_of(systems_.begin(), systems_.end(), same)) return;
  auto after = std::upper_bound(systems_.begin(), systems_.end(), order,
                                [](int o, const InstalledSystem& s) { return o < s.order; });
  systems_.insert(after, {system, order});
}

void Engine::RemoveSystem(EngineSystem* system) {
  std::erase_if(systems_, [&](const InstalledSystem& s) { return s.system == system; });
}

void Engine::RunStarts() {
  // Start runs for components woken before this frame; those woken during a Start wait a frame.
  const size_t n = startQueue_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    // The entry and the flag are cleared before Start, so the component no longer counts as queued
    // while its own code runs. One that is inactive now drops out unstarted and needs another
    // QueueStart.
    startQueue_[i] = nullptr;
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), nullptr),
                    startQueue_.end());
}

void Engine::NotifyQuit(EngineKey) {
  if (quitNotified_) return;
  quitNotified_ = true;
  std::vector<Component*>& every = lists_[kEvery].items;
  for (size_t i = 0; i < every.size(); ++i)
    if (Component* c = every[i]; c && !c->destroyed_) c->OnApplicationQuit();
}

template <class Call>
void Engine::Walk(Members& list, const Call& call) {
  // By index, reading the size each time: a step may add components (they wait for their
  // Start) or remove them (they leave a hole).
  for (size_t i = 0; i < list.items.size(); ++i)
    if (Component* c = list.items[i]; c && c->started_ && c->isActiveAndEnabled()) call(*c);
}

void Engine::NotifyApplicationPause(bool paused) {
  ForEachActive([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::NotifyApplicationFocus(bool hasFocus) {
  ForEachActive([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Engine::ForEachActive(const std::function<void(Component&)>& tell) {
  // A snapshot of handles: a handler may create components or destroy them at once.
  const std::vector<Component*>& every = lists_[kEvery].items;
  std::vector<std::pair<Handle, Component*>> now;
  now.reserve(every.size());
  for (Component* c : every)
    if (c) now.push_back({c->handle(), c});
  // The handle is checked before the pointer is touched, since an earlier handler may have freed
  // the component. Being awake is enough here, so components still waiting for Start are told as
  // well.
  for (auto [h, c] : now)
    if (Object::IsAlive(h) && !c->destroyed_ && c->awoken_ && c->isActiveAndEnabled()) tell(*c);
}

void Engine::Tick(float realDelta) {
  inFrame_ = true;
  Time::BeginFrame({}, realDelta);
  for (auto& s : systems_) s.system->BeginFrame();
  SceneManager::StepLoads({});
  RunStarts();

  // Leftover time carries over to the next frame. With a step of 0.02 and nothing left over, a
  // frame of 0.05 runs two steps and keeps 0.01, while a frame of 0.005 runs none.
  fixedAccumulator_ += Time::deltaTime();
  const float step = Time::fixedDeltaTime();
  while (fixedAccumulator_ >= step) {
    fixedAccumulator_ -= step;
    Walk(lists_[kFixedUpdate], [](Component& c) { c.FixedUpdate(); });
    for (auto& s : systems_) s.system->PhysicsStep();
  }

  for (auto& s : systems_) s.system->PreUpdate();
  Walk(lists_[kUpdate], [](Component& c) { c.Update(); });
  RoutineScheduler::Current().StepFrame();
  Walk(lists_[kLateUpdate], [](Component& c) { c.LateUpdate(); });
  for (auto& s : systems_) s.system->PostLateUpdate();
  RoutineScheduler::Current().StepEndOfFrame();
  Sweep();
  // Outside the frame from here on: whatever the systems do now is no longer grouped.
  inFrame_ = false;
  for (auto& s : systems_) s.system->EndFrame();
}

// Both loops reread the size, so a destruction queued by a callback in its own loop is handled in
// the same sweep. Components go first; one queued during the object loop waits for the next sweep.
void Engine::Sweep() {
  for (size_t i = 0; i < destroyComponents_.size(); ++i) {
    const Handle h = destroyComponents_[i].first;
    Component* c = destroyComponents_[i].second;
    if (!Object::IsAlive(h)) continue;
    c->StopAllCoroutines();
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
      // Ownership moves out before the erase, so the component is destroyed at the end of this
      // block, when its owner's list no longer holds it.
      auto dying = std::move(*it);
      list.erase(it);
      SceneObject::ShapeChanged({});
    }
  }
  destroyComponents_.clear();
  for (size_t i = 0; i < destroyObjects_.size(); ++i) {
    auto [h, obj] = destroyObjects_[i];
    if (Object::IsAlive(h)) SceneObject::DestroyImmediate(*obj);
  }
  destroyObjects_.clear();

  SceneManager::ApplyPending();
  for (size_t l = 0; l < kFrameLists; ++l) {
    Members& list = lists_[l];
    if (list.holes == 0) continue;
    size_t out = 0;
    // Closes the holes in place, keeping the order, and gives each survivor its new slot: A, null,
    // B becomes A, B, with B moving from slot 2 to slot 1. Unregister depends on these numbers.
    for (Component* c : list.items) {
      if (!c) continue;
      c->engineSlots_[l] = static_cast<uint32_t>(out);
      list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = 0;
  }
  RoutineScheduler::Current().Compact();
}

void Engine::RunFrames(int frames, float realDelta) {
  for (int i = 0; i < frames; ++i) Tick(realDelta);
}

void Engine::RunFor(float seconds, float realDelta) {
  // The half frame taken off keeps rounding from adding a frame. If unscaled time advances by the
  // full delta, one second at 0.25 ends 0.875 after the start: frames begin at 0, 0.25, 0.5 and
  // 0.75, and none at 1.
  const float end = Time::unscaledTime() + seconds - realDelta * 0.5f;
  while (Time::unscaledTime() < end) Tick(realDelta);
}

// The condition is tested before the time limit, so a result reached by the last frame still
// counts, and one that already holds runs no frame.
bool Engine::RunUntil(const std::function<bool()>& done, float maxSeconds, float realDelta) {
  const float end = Time::unscaledTime() + maxSeconds;
  while (!done()) {
    if (Time::unscaledTime() >= end) return false;
    Tick(realDelta);
  }
  return true;
}

}  // namespace platform

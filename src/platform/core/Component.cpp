#include "platform/core/Component.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/Engine.h"

namespace platform {

Component::~Component() {
  // Routines die with their component; the engine forgets it.
  StopAllCoroutines();
  if (Engine::Exists()) Engine::Current().Unregister({}, this);
  SceneObject::ShapeChanged({});
}

Transform& Component::transform() const noexcept {
  return gameObject().transform();
}
const std::string& Component::name() const noexcept {
  return gameObject().name();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  SceneObject::ShapeChanged({});
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return;
  if (value) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    if (!enabledCalled_) {
      enabledCalled_ = true;
      OnEnable();
    }
    if (!started_ && Engine::Exists()) Engine::Current().QueueStart({}, this);
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineId Component::StartCoroutine(Routine routine) {
  if (routine.done() || destroyed_) return {};
  // A hidden object cannot run routines, as on a real engine.
  if (!owner_ || !owner_->activeInHierarchy()) return {};
  auto h = routine.handle();
  RoutinePromise& p = h.promise();
  p.owner = this;
  p.ownerHandle = handle();
  p.ownerType = &typeid(*this);
  RoutineScheduler::Current().Add(p);
  const RoutineId id{p.id};
  routines_.push_back(std::move(routine));
  const Handle self = handle();
  RoutineScheduler::Current().Step(h);
  // The first step may have destroyed this very component.
  if (Object::IsAlive(self)) ReleaseFinishedRoutines({});
  return id;
}

void Component::StopCoroutine(RoutineId id) {
  if (!id) return;
  auto it = std::find_if(routines_.begin(), routines_.end(), [&](const Routine& r) {
    return r.handle() && r.handle().promise().id == id.value;
  });
  if (it != routines_.end()) {
    Routine r = std::move(*it);
    routines_.erase(it);
    RoutineScheduler::Current().Stop(std::move(r));
  }
}

void Component::StopAllCoroutines() {
  // Move out first: destroying a routine must not touch a list that is being cleared.
  std::vector<Routine> dying;
  dying.swap(routines_);
  for (Routine& r : dying) RoutineScheduler::Current().Stop(std::move(r));
}

void Component::ReleaseFinishedRoutines(EngineKey) {
  auto it =
      std::remove_if(routines_.begin(), routines_.end(), [](const Routine& r) { return r.done(); });
  if (it != routines_.end()) routines_.erase(it, routines_.end());
}

}  // namespace platform

#pragma once
// Components: the behaviour attached to scene objects. The engine calls the lifecycle steps in
// a fixed order: Awake and OnEnable when the object is created active (or first activated),
// Start before the first Update, then FixedUpdate, Update and LateUpdate every frame, and
// OnDisable and OnDestroy on the way out.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Assert.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class Collider;
class Settings;

/// @brief The base of every behaviour. Owned by its scene object.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  /// @brief The scene object carrying this component (non-owning); it must have been added to one.
  [[nodiscard]] SceneObject& gameObject() const noexcept {
    REEFSCOPE_ASSERT(owner_ != nullptr, "a component used before it was added to an object");
    return *owner_;
  }
  [[nodiscard]] Transform& transform() const noexcept;
  [[nodiscard]] const std::string& name() const noexcept;

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  /// @brief Enables or disables this component; OnEnable/OnDisable follow when its object is
  /// active.
  void SetEnabled(bool value);
  /// @brief True when enabled and its object is active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const noexcept;

  /// @brief Runs the routine's first step now, then once per frame until it ends.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  [[nodiscard]] size_t RunningRoutines() const noexcept { return routines_.size(); }

  template <class T>
  [[nodiscard]] T* GetComponent() const;
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;

  // Lifecycle steps, in the order the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  // Physics notifications.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collider&) {}

  /// @brief Reads this component's scene settings; called once all objects of the scene exist.
  virtual void Configure(const Settings&) {}

  /// @brief Engine use: ends finished routines.
  void ReleaseFinishedRoutines();

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  std::vector<Routine> routines_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran more recently than OnDisable
  bool destroyed_ = false;      // destruction is pending or done
  bool startQueued_ = false;
  size_t engineSlot_ = 0;  // place in the engine's frame list, for a constant-time removal
};

}  // namespace platform

#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
}  // namespace platform

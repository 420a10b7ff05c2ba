#pragma once
// Components: the behaviour attached to scene objects. The engine calls the lifecycle steps in
// a fixed order: Awake and OnEnable when the object is created active (or first activated),
// Start before the first Update, then FixedUpdate, Update and LateUpdate every frame, and
// OnDisable and OnDestroy on the way out.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Assert.h"
#include "platform/core/ComponentType.h"
#include "platform/core/EngineKey.h"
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

  /// @brief What the engine knows of this component's class.
  [[nodiscard]] const ComponentType& type() const;
  /// @brief This component as a `T` (its class or one of its bases), or null.
  template <class T>
  [[nodiscard]] T* As() noexcept;
  /// @brief Whether this component can be used as a `T`.
  template <class T>
  [[nodiscard]] bool Is() const noexcept;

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

  /// @brief Ends finished routines.
  void ReleaseFinishedRoutines(EngineKey);

 private:
  friend class SceneObject;
  friend class Engine;
  template <class T>
  T* LearnAs() noexcept;

  SceneObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;  // set when added to an object
  std::vector<Routine> routines_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran more recently than OnDisable
  bool destroyed_ = false;      // destruction is pending or done
  bool ownerActive_ = false;    // its object's activeInHierarchy, kept up to date by the object
  bool startQueued_ = false;
  // Places in the engine's frame lists (every component, then those with FixedUpdate, Update,
  // LateUpdate), for a constant-time removal.
  std::array<uint32_t, 4> engineSlots_{};
};

}  // namespace platform

#include "platform/core/SceneObject.h"

namespace platform {
// Inline, and from the component's own flags: the frame loop asks it of every component for
// every step, and the object's own flag would cost a visit to the object.
inline bool Component::isActiveAndEnabled() const noexcept {
  return enabled_ && !destroyed_ && ownerActive_;
}

inline const ComponentType& Component::type() const {
  // Not kept before the component is added: a constructor would see its base's type.
  return type_ ? *type_ : ComponentType::Find(typeid(*this));
}

template <class T>
T* Component::As() noexcept {
  if constexpr (std::is_base_of_v<T, Component>) {
    return this;
  } else {
    const int is = type().Is(TypeIdOf<T>());
    if (is < 0) return LearnAs<T>();
    if (is == 0) return nullptr;
    // A class reached from Component without virtual bases needs no lookup; an interface
    // mixed in beside Component (PointerHandler) still does.
    if constexpr (requires(Component * p) { static_cast<T*>(p); })
      return static_cast<T*>(this);
    else
      return dynamic_cast<T*>(this);
  }
}

template <class T>
bool Component::Is() const noexcept {
  if constexpr (std::is_base_of_v<T, Component>) {
    return true;
  } else {
    const int is = type().Is(TypeIdOf<T>());
    return is < 0 ? const_cast<Component*>(this)->LearnAs<T>() != nullptr : is == 1;
  }
}

template <class T>
T* Component::LearnAs() noexcept {
  T* t = dynamic_cast<T*>(this);
  // Learnt only from a whole object: one half-built or half-destroyed has a base's type.
  if (typeid(*this) == type().info()) const_cast<ComponentType&>(type()).Remember(TypeIdOf<T>(), t);
  return t;
}

template <class T>
T* SceneObject::Usable(Component* c) noexcept {
  return c && !c->destroyed_ ? c->As<T>() : nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
}  // namespace platform

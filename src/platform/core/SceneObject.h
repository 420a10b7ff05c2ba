#pragma once
// Scene objects: a name, a tag, an active flag, a transform, children and components.
// An object owns its children and its components.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Assert.h"
#include "platform/core/ComponentType.h"
#include "platform/core/EngineKey.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Component;
class Scene;

/// @brief One object of a scene.
class SceneObject : public Object {
 public:
  /// @brief Use `Create`; objects are owned by their scene or parent.
  explicit SceneObject(std::string name);
  ~SceneObject() override;

  /// @brief Creates an active object in `parent`, or at the root of the active scene.
  static SceneObject& Create(std::string name, SceneObject* parent = nullptr);
  /// @brief Creates an object at the root of `scene`.
  static SceneObject& CreateIn(Scene& scene, std::string name);

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  void SetName(std::string name) {
    name_ = std::move(name);
    ShapeChanged({});
  }
  [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
  void SetTag(std::string tag) {
    tag_ = std::move(tag);
    ShapeChanged({});
  }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
  /// @brief Shows or hides the object and its children; stops routines of what it hides.
  void SetActive(bool value);

  [[nodiscard]] Transform& transform() noexcept { return transform_; }
  [[nodiscard]] const Transform& transform() const noexcept { return transform_; }
  [[nodiscard]] SceneObject* parent() const noexcept { return parent_; }
  /// @brief Children in hierarchy order. Do not store the reference.
  [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& children() const noexcept {
    return children_;
  }
  /// @brief A descendant by a "/"-separated path of names (hidden ones included), or null.
  [[nodiscard]] SceneObject* FindChild(std::string_view path) const;
  /// @brief Moves this object under `newParent` (null: the root of its scene).
  void SetParent(SceneObject* newParent, bool worldPositionStays = true);
  /// @brief The scene holding this object; an object made outside every scene has none.
  [[nodiscard]] Scene& scene() const noexcept {
    REEFSCOPE_ASSERT(scene_ != nullptr, "scene object '" + name_ + "' belongs to no scene");
    return *scene_;
  }
  /// @brief The names from the root down to this object, separated by "/".
  [[nodiscard]] std::string Path() const;

  /// @brief Adds a component; its Awake and OnEnable run now when the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), ComponentType::Of<T>());
    return ref;
  }
  /// @brief Adds a component made elsewhere (the scene loader's factories).
  Component& Attach(std::unique_ptr<Component> component, bool runLifecycle = true);
  /// @brief Adds a component whose class the caller knows.
  Component& Attach(std::unique_ptr<Component> component, const ComponentType& type,
                    bool runLifecycle = true);

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_)
      if (T* t = Usable<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (T* t = Usable<T>(c.get())) out.push_back(t);
    return out;
  }
  /// @brief This object's component of type T, or the first in its descendants (depth first).
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  /// @brief Every component, in the order added. Do not store the reference.
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const noexcept {
    return components_;
  }

  // Finding across the loaded scenes.
  /// @brief The first shown object with this name, or null.
  [[nodiscard]] static SceneObject* Find(std::string_view name);
  /// @brief The first object with this name, shown or hidden, or null.
  [[nodiscard]] static SceneObject* FindIncludingInactive(std::string_view name);
  /// @brief The first shown object with this tag, or null.
  [[nodiscard]] static SceneObject* FindWithTag(std::string_view tag);
  [[nodiscard]] static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

  /// @brief Destroys the object at the end of the frame.
  static void Destroy(SceneObject& obj);
  /// @brief Destroys a component at the end of the frame.
  static void Destroy(Component& component);
  /// @brief Destroys the object now (not while the engine walks its components).
  static void DestroyImmediate(SceneObject& obj);
  /// @brief Moves a root object to the scene that survives scene loads.
  static void DontDestroyOnLoad(SceneObject& obj);

  /// @brief The scene-file description this object was built from, if any (for copies).
  [[nodiscard]] const std::shared_ptr<const nlohmann::ordered_json>& source() const noexcept {
    return source_;
  }
  void SetSource(std::shared_ptr<const nlohmann::ordered_json> src, std::string file) {
    source_ = std::move(src);
    sourceFile_ = std::move(file);
  }
  [[nodiscard]] const std::string& sourceFile() const noexcept { return sourceFile_; }

  /// @brief Told of every component added to an object, once it is on the object and before
  /// its Awake. Engine use: the registries of other parts keep up with the scene through it.
  using ComponentAdded = void (*)(SceneObject& object, Component& component);
  static bool AddComponentHook(ComponentAdded hook);

  /// @brief Changes whenever objects or components come or go, are renamed, re-tagged, moved
  /// in the hierarchy, shown, hidden, enabled or disabled, and whenever scenes load or unload:
  /// what a walk of the scenes found holds while this stays the same.
  [[nodiscard]] static uint64_t shapeVersion() noexcept { return shapeVersion_; }
  /// @brief The scenes changed shape.
  static void ShapeChanged(EngineKey) noexcept { ++shapeVersion_; }

  /// @brief Whether the object is to be destroyed at the end of the frame.
  [[nodiscard]] bool destroyPending() const noexcept { return destroyPending_; }

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  friend class SceneManager;
  // `c` as a T, unless it is on its way out (or already gone, while its object dies).
  template <class T>
  static T* Usable(Component* c) noexcept;
  void RefreshActive(std::vector<SceneObject*>& woke, std::vector<SceneObject*>& slept);
  // The only writer of activeInHierarchy_: its components keep a copy.
  void SetActiveInHierarchy(bool value) noexcept;
  static void Enable(const std::vector<SceneObject*>& objects);
  static void Disable(const std::vector<SceneObject*>& objects);

 public:
  /// @brief Awake and OnEnable for this object and its active descendants.
  void RunAwakeAndEnable(EngineKey);

 private:
  void TearDown();  // OnDisable/OnDestroy for this object and its children, deepest first

  static inline uint64_t shapeVersion_ = 0;

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // cached: self and every parent active
  bool destroyPending_ = false;
  Transform transform_{*this};
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const nlohmann::ordered_json> source_;
  std::string sourceFile_;
};

}  // namespace platform

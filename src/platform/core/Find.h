#pragma once
// Finding a component by its type across the loaded scenes and the scene of objects that
// survive scene loads.

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

namespace platform {

namespace detail {
/// @brief The first T in `obj` or its descendants, depth first, skipping objects on their way out.
template <class T>
T* FindInObject(const SceneObject& obj, bool includeInactive) {
  if (obj.destroyPending() || (!includeInactive && !obj.activeInHierarchy())) return nullptr;
  if (T* t = obj.GetComponent<T>()) return t;
  for (const auto& child : obj.children())
    if (T* t = FindInObject<T>(*child, includeInactive)) return t;
  return nullptr;
}
}  // namespace detail

/// @brief The first component of type T in the loaded scenes (in load order, then the surviving
/// objects), skipping objects on their way out; null when there is none or no engine runs.
/// Non-owning: do not store the pointer across frames.
template <class T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
  if (!Engine::Exists()) return nullptr;
  auto scenes = SceneManager::LoadedScenes();
  scenes.push_back(&Engine::Current().persistentScene());
  for (Scene* scene : scenes)
    for (SceneObject* root : scene->GetRootGameObjects())
      if (T* t = detail::FindInObject<T>(*root, includeInactive)) return t;
  return nullptr;
}

/// @brief Every component of type T in the loaded scenes (in load order, then the surviving
/// objects), depth first, skipping objects on their way out. Non-owning: do not store.
template <class T>
[[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  if (!Engine::Exists()) return {};
  // The last walk's answer holds until the scenes change shape: a routine that looks every
  // frame while nothing comes, goes or shows walks the scenes once.
  struct Found {
    uint64_t shape = 0;
    bool valid = false;
    std::vector<T*> list;
  };
  static Found found[2];
  Found& f = found[includeInactive ? 1 : 0];
  if (f.valid && f.shape == SceneObject::shapeVersion()) return f.list;
  f.list.clear();
  auto scenes = SceneManager::LoadedScenes();
  scenes.push_back(&Engine::Current().persistentScene());
  for (Scene* scene : scenes)
    for (SceneObject* root : scene->GetRootGameObjects())
      if (!root->destroyPending()) root->GetComponentsInChildren<T>(f.list, includeInactive);
  std::erase_if(f.list, [](T* t) { return t->gameObject().destroyPending(); });
  f.shape = SceneObject::shapeVersion();
  f.valid = true;
  return f.list;
}

}  // namespace platform

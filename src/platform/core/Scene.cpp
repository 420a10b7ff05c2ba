/*
 * Keeps a scene's root objects, which it owns, in the order they were added, and calls
 * SceneObject::ShapeChanged after each change to that list.
 */
#include "platform/core/Scene.h"

#include <algorithm>

namespace platform {

Scene::Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}

Scene::~Scene() {
  roots_.clear();
  SceneObject::ShapeChanged({});
}

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

SceneObject& Scene::AddRoot(std::unique_ptr<SceneObject> obj) {
  SceneObject& ref = *obj;
  ref.scene_ = this;
  ref.parent_ = nullptr;
  // With no parent above it, a root takes its own flag as its state in the hierarchy.
  ref.SetActiveInHierarchy(ref.activeSelf_);
  roots_.push_back(std::move(obj));
  SceneObject::ShapeChanged({});
  return ref;
}

std::unique_ptr<SceneObject> Scene::ReleaseRoot(SceneObject& obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &obj; });
  // An object that is not a root here gives null and changes nothing.
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  SceneObject::ShapeChanged({});
  return owned;
}

}  // namespace platform

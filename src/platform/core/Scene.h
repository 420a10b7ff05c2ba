#pragma once
// A scene: a named set of root objects, loaded from content or built in code.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace platform {

/// @brief One loaded scene. Owns its root objects.
class Scene : public Object {
 public:
  explicit Scene(std::string name, bool persistent = false);
  ~Scene() override;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] bool isLoaded() const noexcept { return loaded_; }
  /// @brief True for the scene holding objects that survive scene loads.
  [[nodiscard]] bool isPersistent() const noexcept { return persistent_; }
  /// @brief Root objects in order. Do not store the pointers across frames.
  [[nodiscard]] std::vector<SceneObject*> GetRootGameObjects() const;
  [[nodiscard]] size_t rootCount() const noexcept { return roots_.size(); }
  /// @brief Root object `index` (below `rootCount`), without copying the list: for walks made
  /// every frame. Do not store the pointer across frames.
  [[nodiscard]] SceneObject& rootAt(size_t index) const noexcept { return *roots_[index]; }

  /// @brief Adds a root object; the scene owns it. Lifecycle steps are the caller's business.
  SceneObject& AddRoot(std::unique_ptr<SceneObject> obj);
  /// @brief Takes a root object out of this scene (for moving it elsewhere).
  std::unique_ptr<SceneObject> ReleaseRoot(SceneObject& obj);

 private:
  friend class SceneManager;
  friend class SceneObject;
  friend class Engine;
  std::string name_;
  bool persistent_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace platform

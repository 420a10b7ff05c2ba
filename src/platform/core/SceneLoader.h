#pragma once
// Scenes as data: content/scenes/<Name>.json lists objects (name, tag, active, transform,
// children) and their components with settings. Objects are made first, then every
// component reads its settings (so references resolve), then the scene wakes up.
//
//   {"objects": [{"name": "Player", "tag": "Player", "position": [0, 1, 0],
//                 "rotation": [0, 90, 0], "components": [{"type": "Camera"}],
//                 "children": [...]}]}

#include <memory>
#include <string>

#include "platform/base/Json.h"

namespace platform {

class Scene;
class SceneObject;

/// @brief Builds scenes and objects from their descriptions.
class SceneLoader {
 public:
  /// @brief The file of scene `name` under the content folder.
  [[nodiscard]] static std::string PathOf(const std::string& name);
  [[nodiscard]] static bool Exists(const std::string& name);
  /// @brief Reads and parses scene `name`; null (with a logged error) when unusable.
  [[nodiscard]] static std::shared_ptr<const Json> Read(const std::string& name);
  /// @brief Fills `scene` from a parsed description. Objects are not woken here.
  static void Build(Scene& scene, const Json& doc, const std::string& source = "scene");
  /// @brief Builds one object tree (not woken) under `parent` or at the root of `scene`.
  static SceneObject* BuildObject(std::shared_ptr<const Json> description, Scene& scene,
                                  SceneObject* parent, const std::string& source);
  /// @brief A copy of `original` built from its description, woken when active.
  /// Null (with a logged error) when the original was not built from a description.
  static SceneObject* Instantiate(const SceneObject& original, SceneObject* parent);
};

}  // namespace platform

#pragma once
// Scenes as data: content/scenes/<Name>.json lists objects (name, tag, active, transform,
// children) and their components with settings. A file is first read whole: templates are
// applied and the methods its bindings name are checked; a file that fails there refuses to load.
// Then objects are made, every component reads its settings (so references resolve), and the
// scene wakes up. content/README.md describes the format.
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
  /// @brief Reads scene `name` ready to build (see `Prepare`); null, with the mistakes logged
  /// naming the file, when the file is missing, not JSON, or refuses to load.
  [[nodiscard]] static std::shared_ptr<const Json> Read(const std::string& name);
  /// @brief `doc` with its templates applied and its bindings checked; null, with each mistake
  /// logged naming `source` and the object, when the scene should not load.
  [[nodiscard]] static std::shared_ptr<const Json> Prepare(const Json& doc,
                                                           const std::string& source);
  /// @brief Fills `scene` from a prepared description. Objects are not woken here.
  static void BuildPrepared(Scene& scene, std::shared_ptr<const Json> prepared,
                            const std::string& source);
  /// @brief Prepares `doc` and fills `scene` from it; builds nothing and gives false when the
  /// description refuses to load.
  static bool Build(Scene& scene, const Json& doc, const std::string& source = "scene");
  /// @brief Builds one object tree (not woken) under `parent` or at the root of `scene`.
  static SceneObject* BuildObject(std::shared_ptr<const Json> description, Scene& scene,
                                  SceneObject* parent, const std::string& source);
  /// @brief A copy of `original` built from its description, woken when active.
  /// Null (with a logged error) when the original was not built from a description.
  static SceneObject* Instantiate(const SceneObject& original, SceneObject* parent);
};

}  // namespace platform

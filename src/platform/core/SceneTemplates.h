#pragma once
// Templates for objects a scene repeats (organisms, menu buttons). An object that names a
// template is the template's description with the object's own members laid over it:
//   - plain members (name, tag, active, position, ...) replace the template's;
//   - each component is matched to the template's component of the same type (the second of a
//     type to the second), its settings replacing the template's one by one; a component the
//     template lacks is added after the template's;
//   - each child is matched by name to the template's child and laid over it the same way; other
//     children are added after the template's.
// A scene lists its own templates under "templates"; content/templates/<Name>.json holds the
// ones scenes share. A template may itself name a template.

#include <string>

#include "platform/base/Json.h"
#include "platform/core/SceneProblems.h"

namespace platform {

/// @brief Replaces the objects of a scene file that name a template by what they stand for.
class SceneTemplates {
 public:
  /// @brief `doc` with every template applied and its "templates" member dropped. A missing or
  /// broken template is reported to `problems` and the object is left as written.
  [[nodiscard]] static Json Apply(const Json& doc, SceneProblems& problems);
  /// @brief The file of the shared template `name`.
  [[nodiscard]] static std::string PathOf(const std::string& name);
};

}  // namespace platform

#pragma once
// The methods a scene file binds, checked before the scene loads, so that a misspelt name is a
// load error rather than a click that does nothing. A call is an entry of a list with a "method"
// member, anywhere in a component's settings (button clicks, pointer triggers, value changes);
// a component type may add names it binds another way (an animator's events).

#include "platform/base/Json.h"
#include "platform/core/SceneProblems.h"

namespace platform {

/// @brief Checks a scene's bindings against the handlers the component types register.
class SceneBindings {
 public:
  /// @brief Reports each bound method that no component type has, naming the object. A scene
  /// that names a component type this program lacks is not judged: that type may be the one
  /// with the handler (the unknown type is reported when the scene is built).
  static void Check(const Json& doc, SceneProblems& problems);
};

}  // namespace platform

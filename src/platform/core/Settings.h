#pragma once
// A component's settings from a scene file, with references to other objects by path.
// Paths: "Canvas/Panel/Text" from the scene's roots; "./Child" or "../Sibling" from the object
// carrying the component. Bad values are reported naming the file and object, never thrown.

#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace platform {

/// @brief Read access to one component's settings while its scene is built.
class Settings {
 public:
  Settings(const Json& json, SceneObject& owner, std::string source);

  [[nodiscard]] bool Has(const char* key) const;
  [[nodiscard]] const Json& json() const noexcept { return json_; }
  [[nodiscard]] SceneObject& owner() const noexcept { return owner_; }

  [[nodiscard]] float Float(const char* key, float def) const;
  [[nodiscard]] int Int(const char* key, int def) const;
  [[nodiscard]] bool Bool(const char* key, bool def) const;
  [[nodiscard]] std::string String(const char* key, const std::string& def = {}) const;
  [[nodiscard]] std::vector<std::string> Strings(const char* key) const;
  [[nodiscard]] std::vector<float> Floats(const char* key) const;
  /// @brief [x, y, z].
  [[nodiscard]] Vector3 Vec3(const char* key, Vector3 def) const;
  /// @brief [x, y].
  [[nodiscard]] Vector2 Vec2(const char* key, Vector2 def) const;
  /// @brief [r, g, b] or [r, g, b, a], each 0 to 1.
  [[nodiscard]] Color Colour(const char* key, Color def) const;

  /// @brief The object at the path held by `key`; null (and a logged error) when not found.
  [[nodiscard]] SceneObject* Object(const char* key) const;
  [[nodiscard]] std::vector<SceneObject*> Objects(const char* key) const;
  /// @brief The first component of type T on the object at `key`'s path.
  template <class T>
  [[nodiscard]] T* Get(const char* key) const {
    SceneObject* o = Object(key);
    if (!o) return nullptr;
    T* t = o->GetComponent<T>();
    if (!t) Problem(key, "object '" + o->Path() + "' has no component of the needed type");
    return t;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetAll(const char* key) const {
    std::vector<T*> out;
    for (SceneObject* o : Objects(key))
      if (T* t = o->GetComponent<T>()) out.push_back(t);
    return out;
  }
  /// @brief Bindings: [{"target": path, "method": name, "arg": text}].
  void ReadCalls(const char* key, ActionList& into) const;

  /// @brief Resolves a path from `from` (relative) or the scene's roots (absolute).
  [[nodiscard]] static SceneObject* Resolve(const std::string& path, SceneObject& from);
  /// @brief Logs a problem with setting `key`, naming the file and the object.
  void Problem(const char* key, const std::string& what) const;

 private:
  const Json* Member(const char* key) const;
  const Json& json_;
  SceneObject& owner_;
  std::string source_;
};

}  // namespace platform

#pragma once
// Dive tests build their scenes from the same JSON the content files use, so that every
// component reads its settings exactly as it does in a real scene.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/base/Json.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

namespace dive_test {

/// @brief A fresh engine per test, with scenes loaded from JSON text.
class SceneTest : public ::testing::Test {
 protected:
  /// @brief Loads `objects` (the JSON text of an objects list) as scene `name`.
  void Load(const std::string& objects, const std::string& name = "Test",
            platform::LoadSceneMode mode = platform::LoadSceneMode::Single) {
    auto doc = platform::ParseJson("{\"objects\": " + objects + "}");
    ASSERT_TRUE(doc.has_value()) << "test scene is not JSON";
    platform::SceneManager::RegisterBuilder(name, [doc = *doc, name](platform::Scene& s) {
      platform::SceneLoader::Build(s, doc, name);
    });
    platform::SceneManager::LoadScene(name, mode);
  }

  /// @brief The object at `path` of the loaded scenes, hidden ones included; throws when missing.
  static platform::SceneObject& Object(const std::string& path) {
    for (platform::Scene* scene : platform::SceneManager::LoadedScenes())
      for (platform::SceneObject* root : scene->GetRootGameObjects()) {
        const size_t slash = path.find('/');
        if (root->name() != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return *root;
        if (platform::SceneObject* found = root->FindChild(path.substr(slash + 1))) return *found;
      }
    throw std::runtime_error("the test scene has no object " + path);
  }

  /// @brief The component T on the object at `path`.
  template <class T>
  static T& Get(const std::string& path) {
    T* t = Object(path).GetComponent<T>();
    if (!t) throw std::runtime_error(path + " lacks the component the test needs");
    return *t;
  }

  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
};

}  // namespace dive_test

#pragma once
// Gamified-dive tests build their scenes from the same JSON the content files use, on a fresh
// engine and an in-memory preference store, and step frames on the fixed clock.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/base/Json.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "platform/xr/HeadsetPlatform.h"
#include "platform/xr/XR.h"

namespace gamifiedtest {

/// @brief Every game-time step of these tests: exact in binary, so sums stay exact.
inline constexpr float kStep = 0.125f;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Prefs::UseMemory();
    engine = std::make_unique<platform::Engine>();
  }
  void TearDown() override {
    engine.reset();
    platform::SceneManager::ClearBuilders();
    platform::HeadsetPlatform::Reset();
    platform::XRSettings::Reset();
    platform::HeadsetRuntime::Reset();
  }

  /// @brief Registers `objects` (the JSON text of an objects list) as the scene `name`.
  static void Register(const std::string& objects, const std::string& name) {
    auto doc = platform::ParseJson("{\"objects\": " + objects + "}");
    if (!doc) throw std::runtime_error("test scene " + name + " is not JSON");
    platform::SceneManager::RegisterBuilder(name, [doc = *doc, name](platform::Scene& s) {
      platform::SceneLoader::Build(s, doc, name);
    });
  }
  /// @brief Registers and loads `objects` as the only scene.
  static void Load(const std::string& objects, const std::string& name = "Test") {
    Register(objects, name);
    platform::SceneManager::LoadScene(name);
  }

  /// @brief The object named `name` in the loaded scenes, hidden ones included.
  static platform::SceneObject& Object(const std::string& name) {
    platform::SceneObject* o = platform::SceneObject::FindIncludingInactive(name);
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  /// @brief The component T on the object named `name`.
  template <class T>
  static T& Get(const std::string& name) {
    T* t = Object(name).GetComponent<T>();
    if (!t) throw std::runtime_error(name + " lacks the component the test needs");
    return *t;
  }

  void Frame(float dt = kStep) { engine->Tick(dt); }
  /// @brief Frames of `dt` until `seconds` have passed.
  void Run(float seconds, float dt = kStep) {
    for (float t = 0; t < seconds; t += dt) Frame(dt);
  }

  std::unique_ptr<platform::Engine> engine;
};

}  // namespace gamifiedtest

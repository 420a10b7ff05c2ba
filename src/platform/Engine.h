#pragma once
// The frame loop. Each Tick runs one frame in a fixed order:
//   time advances -> web results delivered -> background loads step -> Start of new components
//   -> FixedUpdate steps -> input systems -> Update -> routines -> LateUpdate
//   -> end-of-frame routines -> destruction and scene changes at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {

class Component;
class Scene;
class SceneObject;

/// @brief Something the engine steps every frame outside the components (input, pointer).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// @brief Right after the clock advances, before anything else of the frame (input edges).
  virtual void BeginFrame() {}
  /// @brief Before FixedUpdate and Update.
  virtual void PreUpdate() {}
  /// @brief After FixedUpdate steps (physics).
  virtual void PhysicsStep() {}
  /// @brief After LateUpdate, before end-of-frame routines.
  virtual void PostLateUpdate() {}
};

/// @brief The engine: owns the scenes, runs frames. One at a time per process.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] static Engine& Current();
  [[nodiscard]] static bool Exists() noexcept;

  /// @brief Runs one frame of `realDelta` seconds.
  void Tick(float realDelta);
  /// @brief Runs `frames` frames of `realDelta` seconds each.
  void RunFrames(int frames, float realDelta = 1.0f / 60.0f);
  /// @brief Runs frames until `seconds` of real time have passed.
  void RunFor(float seconds, float realDelta = 1.0f / 60.0f);
  /// @brief Runs frames until `done` holds or `maxSeconds` pass; true when it held.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds,
                float realDelta = 1.0f / 60.0f);
  /// @brief True while a frame is running.
  [[nodiscard]] bool inFrame() const noexcept { return inFrame_; }

  /// @brief Adds a system stepped every frame (non-owning; remove before it dies).
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  /// @brief Runs `hook` whenever an engine is created: static game state starts fresh.
  static bool AddResetHook(std::function<void()> hook);

  /// @brief Engine use: components enter and leave the frame loop.
  void Register(Component* c);
  void Unregister(Component* c) noexcept;
  void QueueStart(Component* c);
  void NotifyQuit();
  [[nodiscard]] Scene& persistentScene() noexcept { return *persistent_; }
  std::vector<std::unique_ptr<Scene>>& scenes() noexcept { return scenes_; }
  Scene*& activeScene() noexcept { return active_; }
  void QueueDestroy(SceneObject* obj);
  void QueueDestroy(Component* c);

 private:
  void RunStarts();
  void Sweep();

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::vector<Component*> behaviours_;
  size_t nullBehaviours_ = 0;
  std::vector<Component*> startQueue_;
  // A live handle proves its pointer is still the object it names.
  std::vector<std::pair<Handle, SceneObject*>> destroyObjects_;
  std::vector<std::pair<Handle, Component*>> destroyComponents_;
  std::vector<EngineSystem*> systems_;
  float fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool quitNotified_ = false;
};

}  // namespace platform

#pragma once
// The frame loop. Each Tick runs one frame in a fixed order:
//   time advances -> systems begin the frame (XR devices, input edges, front ends, then web
//   results delivered) -> background loads step -> Start of new components -> FixedUpdate steps,
//   each followed by physics -> systems before Update (pointer) -> Update -> routines
//   -> LateUpdate -> systems after LateUpdate -> end-of-frame routines -> destruction and scene
//   changes -> systems end the frame (the frame's preference writes, then its new web requests
//   handed to the network).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineKey.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class Component;
class Scene;
class SceneObject;

/// @brief The engine: owns the scenes, runs frames. One at a time per process.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// @brief The running engine; ask `Exists` first where there may be none.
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
  /// @brief The device paused or resumed the game: every active component hears
  /// OnApplicationPause. Front ends call it between frames.
  void NotifyApplicationPause(bool paused);
  /// @brief The game gained or lost the focus: every active component hears OnApplicationFocus.
  /// Front ends call it between frames, and once the first scene has started.
  void NotifyApplicationFocus(bool hasFocus);
  /// @brief True while a frame is running.
  [[nodiscard]] bool inFrame() const noexcept { return inFrame_; }

  /// @brief Adds a system stepped every frame (required; non-owning: remove it before it dies).
  /// Systems run in `order`, and in the order added where orders are equal.
  void AddSystem(EngineSystem* system, int order = EngineSystem::kFrontEndOrder);
  void RemoveSystem(EngineSystem* system);

  /// @brief Runs `hook` whenever an engine is created: static game state starts fresh.
  static bool AddResetHook(std::function<void()> hook);

  /// @brief The scene of objects that survive scene loads.
  [[nodiscard]] Scene& persistentScene() noexcept { return *persistent_; }

  // Engine use: components enter and leave the frame loop, scenes come and go.
  void Register(EngineKey, Component* c);
  void Unregister(EngineKey, Component* c) noexcept;
  void QueueStart(EngineKey, Component* c);
  void QueueDestroy(EngineKey, SceneObject* obj);
  void QueueDestroy(EngineKey, Component* c);
  void NotifyQuit(EngineKey);
  [[nodiscard]] std::vector<std::unique_ptr<Scene>>& scenes(EngineKey) noexcept { return scenes_; }
  [[nodiscard]] Scene*& activeScene(EngineKey) noexcept { return active_; }

 private:
  // Every component, then for each of FixedUpdate, Update and LateUpdate the components whose
  // class overrides it, each list in the order the components were added. A component leaves
  // a hole that the end of the frame closes.
  enum FrameList : size_t { kEvery, kFixedUpdate, kUpdate, kLateUpdate, kFrameLists };
  struct Members {
    std::vector<Component*> items;
    size_t holes = 0;
  };
  template <class Call>
  static void Walk(Members& list, const Call& call);
  void RunStarts();
  void ForEachActive(const std::function<void(Component&)>& tell);
  void Sweep();

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  std::array<Members, kFrameLists> lists_;
  std::vector<Component*> startQueue_;
  // A live handle proves its pointer is still the object it names.
  std::vector<std::pair<Handle, SceneObject*>> destroyObjects_;
  std::vector<std::pair<Handle, Component*>> destroyComponents_;
  struct InstalledSystem {
    EngineSystem* system;
    int order;
  };
  std::vector<InstalledSystem> systems_;
  float fixedAccumulator_ = 0;
  bool inFrame_ = false;
  bool quitNotified_ = false;
};

}  // namespace platform

#pragma once
// The access key of engine-only members. A member that takes an `EngineKey` can be called only
// by the engine's own core classes, since only they can make a key; game code cannot.

namespace platform {

/// @brief Proof that the caller is the engine's core. Pass `{}` from a friend below.
class EngineKey {
  constexpr EngineKey() noexcept = default;
  friend class Application;
  friend class Component;
  friend class Engine;
  friend class RoutineScheduler;
  friend class Scene;
  friend class SceneLoader;
  friend class SceneManager;
  friend class SceneObject;
};

}  // namespace platform

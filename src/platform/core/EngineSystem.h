#pragma once
// Systems: what the engine steps every frame outside the components (XR devices, input edges,
// web results, physics, the pointer, the frame's writes). The engine layer's own systems register
// themselves once, next to their class, and every new engine installs them afresh in their order:
//   REEFSCOPE_ENGINE_SYSTEM(PhysicsSystem::Instance(), EngineSystem::kPhysicsOrder);
// A front end (the autopilot, a window) adds its own with `Engine::AddSystem`.

#include <functional>
#include <vector>

namespace platform {

/// @brief Something the engine steps every frame outside the components.
class EngineSystem {
 public:
  /// @brief Where a system runs among the others at each step; equal orders keep the order of
  /// adding. The front ends' systems run after the engine's own and before web results arrive,
  /// so a frame's input is settled before anything answers it.
  enum Order : int {
    kXROrder = 0,
    kInputOrder = 10,
    kPhysicsOrder = 20,
    kPointerOrder = 30,
    kFrontEndOrder = 100,
    kStorageOrder = 150,
    kNetOrder = 200,
  };

  virtual ~EngineSystem() = default;
  /// @brief A new engine starts: back to a fresh state.
  virtual void OnEngineStart() {}
  /// @brief Right after the clock advances, before loads and Start (input edges, web results).
  virtual void BeginFrame() {}
  /// @brief After FixedUpdate steps (physics).
  virtual void PhysicsStep() {}
  /// @brief Before Update.
  virtual void PreUpdate() {}
  /// @brief After LateUpdate, before end-of-frame routines.
  virtual void PostLateUpdate() {}
  /// @brief Last of all, after destruction and scene changes: what the frame changed leaves it
  /// here in one piece (stored preferences, then new web requests).
  virtual void EndFrame() {}

  /// @brief One of the engine layer's own systems, installed in every engine.
  struct Registration {
    EngineSystem* system;
    int order;
  };
  /// @brief Adds an engine-layer system (at static initialisation, next to its class).
  static bool Register(EngineSystem& system, int order);
  /// @brief The engine-layer systems in their order.
  [[nodiscard]] static std::vector<Registration> Registered();
};

}  // namespace platform

#define REEFSCOPE_SYSTEM_CONCAT_INNER(a, b) a##b
#define REEFSCOPE_SYSTEM_CONCAT(a, b) REEFSCOPE_SYSTEM_CONCAT_INNER(a, b)
/// @brief Installs `instance` (an EngineSystem living for the whole run) in every engine.
#define REEFSCOPE_ENGINE_SYSTEM(instance, order)                                   \
  [[maybe_unused]] static const bool REEFSCOPE_SYSTEM_CONCAT(kSystem_, __LINE__) = \
      ::platform::EngineSystem::Register(instance, order)

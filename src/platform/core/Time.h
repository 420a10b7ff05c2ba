#pragma once
// The frame clock. The engine advances it once per frame; everything else only reads it.

#include <cstdint>

#include "platform/core/EngineKey.h"

namespace platform {

/// @brief Game time (scaled), real time (unscaled), the time scale and the frame count.
class Time {
 public:
  /// @brief Game-clock seconds since the engine started; stops while the time scale is 0.
  [[nodiscard]] static float time() noexcept;
  /// @brief Game-clock seconds of this frame.
  [[nodiscard]] static float deltaTime() noexcept;
  /// @brief Real seconds since the engine started, as frames have advanced them.
  [[nodiscard]] static float unscaledTime() noexcept;
  /// @brief Real seconds of this frame.
  [[nodiscard]] static float unscaledDeltaTime() noexcept;
  /// @brief Same as `unscaledTime`: the frame clock is the real clock in this engine.
  [[nodiscard]] static float realtimeSinceStartup() noexcept;
  [[nodiscard]] static float timeScale() noexcept;
  /// @brief Sets the game clock's speed: 1 normal, 0 paused. Negative values are refused.
  static void SetTimeScale(float scale) noexcept;
  /// @brief Frames run so far (the first frame has number 1 while it runs).
  [[nodiscard]] static int64_t frameCount() noexcept;
  /// @brief The game-time step of FixedUpdate.
  [[nodiscard]] static float fixedDeltaTime() noexcept;
  static void SetFixedDeltaTime(float step) noexcept;

  /// @brief Starts a new frame of `realDelta` seconds.
  static void BeginFrame(EngineKey, float realDelta) noexcept;
  /// @brief Back to a fresh clock.
  static void Reset(EngineKey) noexcept;
};

}  // namespace platform

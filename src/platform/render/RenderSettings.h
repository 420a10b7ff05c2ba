#pragma once
// The look of the whole scene (fog, reflections) and the quality level of the drawing. Both are
// static: one world, one display. They start fresh whenever a new engine starts.

#include "platform/base/Math.h"

namespace platform {

/// @brief Scene-wide drawing settings: the water's fog and the environment's reflections.
struct RenderSettings {
  static bool fog;
  static Color fogColor;
  static float fogDensity;
  /// @brief How strongly the environment is reflected, 0 to 1 (the hunt dims it as one dives on).
  static float reflectionIntensity;
  static Color ambientLight;

  /// @brief Back to the values of a new scene.
  static void Reset();
};

/// @brief Drawing quality of the display.
struct QualitySettings {
  /// @brief Anti-aliasing samples per pixel: 0 (off), 2, 4 or 8.
  static int antiAliasing;

  /// @brief Back to the defaults.
  static void Reset();
};

}  // namespace platform

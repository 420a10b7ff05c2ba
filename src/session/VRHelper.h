#pragma once
// The VR runtimes as the scenes see them: standalone headset or phone viewer, VR rendering on
// or off, the headset's camera and anti-aliasing wishes, the gaze reticle, the phone held up as
// a window into the reef when VR is off, and a menu panel that keeps itself in view.

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class MeshRenderer;
class PointerReticle;
class SceneObject;
}  // namespace platform

/// @brief Shared VR-mode helpers. Static state, fresh for every run of the engine.
class VRHelper {
 public:
  /// @brief Preference written by the VR switch: 1 after switching on, 0 after switching off.
  static constexpr const char* PLAYERPREF_VR_ENABLED = "vrEnabled";
  /// @brief The VR device the switch loads.
  static constexpr const char* CARDBOARD_DEVICE = "cardboard";

  /// @brief True when not running on the standalone headset (set by `AdjustCameraIfOculusGo`).
  [[nodiscard]] static bool IsGoogleCardboard() noexcept { return isGoogleCardboard; }
  /// @brief Takes and switches on the gyroscope on the first call; whether one is in use.
  [[nodiscard]] static bool IsGyroscopeEnabled();

  /// @brief Keeps `menuOptions` within ±`xLimit` degrees of pitch and ±`yLimit` of yaw of the
  /// view.
  static void LockToView(platform::SceneObject* menuOptions, float xLimit, float yLimit);
  /// @brief Turns `menuOptions` so the main camera's view stays within the given limits (degrees).
  static void LockToView(platform::SceneObject* menuOptions, float xMin, float xMax, float yMin,
                         float yMax);

  /// @brief A routine: loads the "cardboard" device, waits a frame, turns VR rendering on and
  /// stores "vrEnabled" = 1. Start it on a component.
  [[nodiscard]] static platform::Routine SwitchToVR();
  /// @brief A routine: unloads the VR device, waits a frame, turns VR rendering off, stores
  /// "vrEnabled" = 0 and gives the main camera the screen's aspect again.
  [[nodiscard]] static platform::Routine SwitchOutOfVr();

  /// @brief Stops drawing the gaze reticle, if the scene has one.
  static void HideReticle();
  /// @brief Draws the gaze reticle again, if the scene has one.
  static void ShowReticle();
  /// @brief Whether the gaze reticle is drawn (false when the scene has none).
  [[nodiscard]] static bool IsReticleVisible();

  /// @brief With VR off and a gyroscope, turns the main camera by this frame's rotation rate;
  /// true when it did.
  static bool HandleGyroscopeForMagicMirror();
  /// @brief Detects the standalone headset and stretches the camera for it; true on the
  /// headset. Elsewhere switches off the headset runtime's manager object.
  static bool AdjustCameraIfOculusGo();
  /// @brief Sets the anti-aliasing level to the standalone headset's recommendation.
  static void AdjustMSAALevelToRecommendedSettings();

  /// @brief Back to the state of a fresh run (every new engine does this).
  static void Reset();

 private:
  static bool FindReticle();

  static bool initialized;
  static bool gyro;  // the device gyroscope is held
  static platform::Ref<platform::PointerReticle> reticle;
  static platform::Ref<platform::MeshRenderer> reticleRenderer;
  static bool isGoogleCardboard;
};

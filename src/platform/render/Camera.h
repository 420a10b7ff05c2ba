#pragma once
// The camera the player sees through. The main camera is the first enabled camera on a shown
// object tagged "MainCamera".

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief A camera: where the view comes from and what colour fills the empty water.
class Camera : public Component {
 public:
  /// @brief The main camera, or null when no shown object tagged "MainCamera" has one.
  /// Do not store the pointer across frames.
  [[nodiscard]] static Camera* main();

  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float fieldOfView = 60;
  float aspect = 16.0f / 9.0f;
  float nearClipPlane = 0.1f;
  float farClipPlane = 1000;

  /// @brief The screen's aspect ratio (width over height) of the front end.
  static float screenAspect;
  static int screenWidth;
  static int screenHeight;
  void ResetAspect() { aspect = screenAspect; }

  /// @brief The ray from the camera through a screen point (pixels, origin bottom left).
  [[nodiscard]] Ray ScreenPointToRay(Vector2 screen) const;
  /// @brief The ray straight ahead of the camera: the gaze.
  [[nodiscard]] Ray GazeRay() const;
  /// @brief True when a world point lies inside the view.
  [[nodiscard]] bool CanSee(Vector3 world) const;

  void Configure(const Settings& s) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform

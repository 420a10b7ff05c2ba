#pragma once
// A black shell in front of the camera: fading its material's opacity covers or reveals the
// scene. The fades run on real time, so they also run while the game is paused.
//
// No settings: it drives "_Color" of the material of the renderer on its own object.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

/// @brief Fades the view to black and back.
class FaderObject3D : public platform::Component {
 public:
  /// @brief The material colour property that is faded.
  static constexpr const char* COLOR_PROPERTY = "_Color";

  /// @brief Keeps the colour and sets its opacity to `value`.
  void SetAlpha(float value);
  /// @brief The current opacity (0 without a renderer).
  [[nodiscard]] float Alpha() const;
  /// @brief Fades to fully covered over `duration` real seconds.
  void FadeIn(float duration) { FadeTo(1, duration); }
  /// @brief Fades to fully clear over `duration` real seconds, then hides the object.
  void FadeOut(float duration) { FadeTo(0, duration); }
  /// @brief Shows the object and fades its opacity to `target` over `duration` real seconds.
  /// A fade already running is not stopped.
  void FadeTo(float target, float duration);

  /// @brief Hides the object once a fade to 0 has finished.
  void LateUpdate() override;

 private:
  platform::Routine Fade(float target, float duration);
  bool hidePending_ = false;
};

#pragma once
// The player's mouse and keyboard, handed to the engine as a desktop player expects: the mouse
// turns the view (the gaze: yaw and pitch, pitch clamped) while the cursor is captured, the
// left button and the space bar are the select button (press, hold to swim, release), typed
// keys reach the in-world keyboard when it is open, and Escape is the game's back key and
// releases the cursor (so does leaving the window); a click captures it again. While the
// autopilot plays, the mouse is left alone and only the window's own keys count.

#include <cstdint>

union SDL_Event;
struct SDL_Window;

namespace desktop {

/// @brief Turns SDL events into engine input. Main thread.
class DesktopInput {
 public:
  /// @brief Degrees the view turns per pixel of mouse movement.
  static constexpr float kDegreesPerPixel = 0.15f;
  /// @brief How far the view looks up or down.
  static constexpr float kPitchLimit = 85.0f;

  DesktopInput(SDL_Window* window, bool playerControls);
  ~DesktopInput();

  /// @brief Handles one event; true when it asks the program to end (closing the window).
  bool Handle(const SDL_Event& event);
  /// @brief Applies this frame's mouse turn to the main camera (before the engine's tick).
  void ApplyGaze();
  [[nodiscard]] bool captured() const noexcept { return captured_; }
  /// @brief True when F11 asked for the other screen mode (taken once).
  bool TakeFullscreenToggle() noexcept {
    const bool t = toggleFullscreen_;
    toggleFullscreen_ = false;
    return t;
  }

 private:
  void Capture(bool on);
  void TellTheGame(uint8_t windowEvent);
  void SetSelect();
  void TypeText(const char* utf8);

  SDL_Window* window_;
  bool player_;
  bool captured_ = false;
  bool mouseHeld_ = false, spaceHeld_ = false;
  float turnX_ = 0, turnY_ = 0;
  bool toggleFullscreen_ = false;
};

}  // namespace desktop

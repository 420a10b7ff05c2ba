#pragma once
// The desktop front end: a window drawing the engine's scenes through the renderer, the mouse
// and keyboard as the player's input, sound through the default device, and screenshots of
// chosen moments. A frame goes: BeginFrame (events and input) -> the engine's tick ->
// EndFrame (draw, sound, screenshots, show).

#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopWindow.h"
#include "render/SceneRenderer.h"

namespace desktop {

class DesktopAudio;
class DesktopInput;

/// @brief A picture of the frame at `at` seconds of the run's clock, written to `path`.
struct Screenshot {
  std::string path;
  float at = 0;
};

/// @brief How the front end runs.
struct FrontEndOptions {
  WindowSettings window;
  bool playerControls = true;  ///< false while the autopilot plays: the mouse is left alone
  bool sound = true;
  std::vector<Screenshot> screenshots;
  std::string contentRoot;
};

/// @brief The window, renderer, input and sound of one run.
class DesktopFrontEnd {
 public:
  /// @brief Opens the window and its renderer; null with the reason in `error` when there is
  /// no display or no OpenGL 3.3 (the program then runs headless).
  [[nodiscard]] static std::unique_ptr<DesktopFrontEnd> Open(const FrontEndOptions& options,
                                                             std::string* error);
  ~DesktopFrontEnd();
  DesktopFrontEnd(const DesktopFrontEnd&) = delete;
  DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

  /// @brief Takes the window's events and hands the engine this frame's input and screen;
  /// false once the player closed the window.
  bool BeginFrame();
  /// @brief Real seconds since the previous call, at most 0.1 (a stalled frame does not leap).
  float RealDelta();
  /// @brief Draws the frame, brings the sound in step, writes due screenshots and shows it.
  void EndFrame();
  /// @brief What the last frame cost to draw.
  [[nodiscard]] const render::FrameStats& stats() const noexcept { return renderer_->stats(); }
  [[nodiscard]] render::SceneRenderer& renderer() noexcept { return *renderer_; }
  /// @brief Screenshots still to come.
  [[nodiscard]] size_t screenshotsPending() const noexcept { return shots_.size() - nextShot_; }

 private:
  DesktopFrontEnd() = default;
  void ShareScreen();

  FrontEndOptions options_;
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<render::SceneRenderer> renderer_;
  std::unique_ptr<DesktopInput> input_;
  std::unique_ptr<DesktopAudio> audio_;
  std::vector<Screenshot> shots_;
  size_t nextShot_ = 0;
  unsigned long long lastCounter_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace desktop

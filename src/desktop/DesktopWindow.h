#pragma once
// The desktop window and its OpenGL 3.3 core context (SDL2). Opening fails, with the reason,
// where no display is reachable or the driver offers no OpenGL 3.3: the program then runs
// headless.

#include <memory>
#include <string>

struct SDL_Window;

namespace desktop {

/// @brief How the window opens.
struct WindowSettings {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  ///< for pictures and benchmarks: drawn, never shown
  std::string title = "Reefscope";
};

/// @brief A window with a current GL context. Owns both; one per process.
class DesktopWindow {
 public:
  [[nodiscard]] static std::unique_ptr<DesktopWindow> Open(const WindowSettings& settings,
                                                           std::string* error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  /// @brief The drawable size in pixels.
  void DrawableSize(int* width, int* height) const;
  /// @brief Shows the drawn frame.
  void Swap();
  void SetFullscreen(bool on);
  [[nodiscard]] bool fullscreen() const noexcept { return fullscreen_; }
  [[nodiscard]] SDL_Window* sdl() const noexcept { return window_; }

 private:
  DesktopWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace desktop

#pragma once
// Pictures of the game's scenes: each scene in content/scenes/ is started on its own in a
// fresh engine, run for a few seconds of game time with the network switched off, and its
// frame written as a PNG. `make pictures` writes them all into a folder, so that a scene added
// to the content is pictured with no change here. Without a display, a private Xvfb serves.

#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopWindow.h"
#include "desktop/VirtualDisplay.h"
#include "platform/core/Engine.h"
#include "render/FrameCapture.h"
#include "render/SceneRenderer.h"

/// @brief A hidden window that pictures scenes run in fresh engines.
class ScenePictures {
 public:
  /// @brief Opens a `width` x `height` window; null with the reason when none can be had.
  [[nodiscard]] static std::unique_ptr<ScenePictures> Open(int width, int height,
                                                           std::string* error);
  ~ScenePictures();

  /// @brief A fresh engine (the previous one ends) with `scene` loaded.
  platform::Engine& Begin(const std::string& scene);
  /// @brief Runs `seconds` of frames at the game's fixed step, without drawing.
  void Run(float seconds);
  /// @brief Runs one more frame and draws it.
  [[nodiscard]] render::Picture Frame();
  /// @brief Ends the engine.
  void End();
  [[nodiscard]] render::SceneRenderer& renderer() noexcept { return *renderer_; }

  /// @brief The scenes in content/scenes/, by name, sorted.
  [[nodiscard]] static std::vector<std::string> SceneNames();

 private:
  ScenePictures() = default;
  std::unique_ptr<desktop::VirtualDisplay> display_;
  std::unique_ptr<desktop::DesktopWindow> window_;
  std::unique_ptr<render::SceneRenderer> renderer_;
  std::unique_ptr<platform::Engine> engine_;
  int width_ = 0, height_ = 0;
};

/// @brief Writes <folder>/<Scene>.png for every scene; returns the process exit status.
int WriteScenePictures(const std::vector<std::string>& args);

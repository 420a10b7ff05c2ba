#pragma once
// The game program's window options: whether it opens a window, its size and screen mode,
// vsync, and screenshots of chosen moments; and opening the window they describe.

#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopFrontEnd.h"

/// @brief What the command line says about the window.
struct DisplayOptions {
  bool headless = false;  ///< --headless: no window even where a display is reachable
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::vector<desktop::Screenshot> screenshots;
};

/// @brief Whether `name` is a window option taking a value.
[[nodiscard]] bool DisplayOptionTakesValue(const std::string& name);
/// @brief Reads one window option; false when `name` is none. On a bad value sets `error`.
bool ParseDisplayOption(const std::string& name, const std::string& value, bool hasValue,
                        DisplayOptions& out, std::string* error);
/// @brief Checks the options as a whole (every --screenshot has its --at).
bool CheckDisplayOptions(const DisplayOptions& o, std::string* error);
/// @brief The window options' lines of `--help`.
[[nodiscard]] const char* DisplayUsage();

/// @brief The window the options ask for, where a display is reachable; null (headless) when
/// they ask for none, no display is set, or the window or OpenGL 3.3 cannot be had, which is
/// said on the error stream.
[[nodiscard]] std::unique_ptr<desktop::DesktopFrontEnd> OpenWindow(const DisplayOptions& o,
                                                                   bool autopilot);

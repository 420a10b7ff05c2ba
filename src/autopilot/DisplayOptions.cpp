/*
 * Turns the window's command-line options into a DisplayOptions and opens the window they
 * describe. Options arrive one at a time, in command-line order, which matters because a
 * screenshot's time attaches to the file named before it. The check of the whole set therefore
 * belongs after the last option, and opening the window comes last.
 */
#include "autopilot/DisplayOptions.h"

#include <cstdlib>
#include <iostream>

#include "platform/core/Application.h"

// The command-line parser asks this before it fetches a value, so a new option with a value must
// be named here as well as handled in ParseDisplayOption.
bool DisplayOptionTakesValue(const std::string& name) {
  return name == "--window" || name == "--vsync" || name == "--screenshot" || name == "--at";
}

// True means only that the name was recognised, even when its value was refused. The error text is
// written on failure and never cleared here, so a caller that tells the two apart by it must pass
// it in empty.
bool ParseDisplayOption(const std::string& name, const std::string& value, bool hasValue,
                        DisplayOptions& out, std::string* error) {
  if (name == "--headless" || name == "--fullscreen") {
    if (hasValue) {
      *error = name + " takes no value";
      return true;
    }
    (name == "--headless" ? out.headless : out.fullscreen) = true;
    return true;
  }
  if (name == "--window") {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth conversion is there to catch trailing text: "1280x720" fills three fields and
    // passes, "1280x720p" fills four and "1280x" two, so both are refused.
    if (std::sscanf(value.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
        w < 160 || h < 120 || w > 16384 || h > 16384) {
      *error = "--window takes a size such as 1280x720 (at least 160x120), not \"" + value + "\"";
      return true;
    }
    out.width = w;
    out.height = h;
    return true;
  }
  if (name == "--vsync") {
    if (value != "on" && value != "off") {
      *error = "--vsync takes on or off, not \"" + value + "\"";
      return true;
    }
    out.vsync = value == "on";
    return true;
  }
  if (name == "--screenshot") {
    if (value.empty()) {
      *error = "--screenshot takes a file name";
      return true;
    }
    // A time of -1 marks a screenshot still waiting for its --at.
    out.screenshots.push_back({value, -1});
    return true;
  }
  if (name == "--at") {
    char* end = nullptr;
    const double s = std::strtod(value.c_str(), &end);
    // Text left over after the number, as in "5s", leaves `end` short of the terminator. Writing
    // the test as !(s >= 0) also refuses NaN, which fails every comparison; infinity fails the
    // upper limit of one day.
    if (value.empty() || *end != '\0' || !(s >= 0) || s > 86400) {
      *error = "--at takes a number of seconds, not \"" + value + "\"";
      return true;
    }
    // Each --at fills the latest screenshot only, and a second --at for the same file is refused
    // because its time is no longer negative.
    if (out.screenshots.empty() || out.screenshots.back().at >= 0) {
      *error = "--at " + value + " must follow a --screenshot FILE";
      return true;
    }
    out.screenshots.back().at = static_cast<float>(s);
    return true;
  }
  return false;
}

bool CheckDisplayOptions(const DisplayOptions& o, std::string* error) {
  // With "--screenshot a.png --screenshot b.png --at 5" the time goes to b.png, and a.png, still
  // at -1, is reported here.
  for (const auto& s : o.screenshots)
    if (s.at < 0) {
      *error = "--screenshot " + s.path + " needs --at SECONDS after it";
      return false;
    }
  return true;
}

const char* DisplayUsage() {
  return R"(
Window (opened where a display is reachable):
  --headless             no window, even where there is a display
  --window WxH           the window's size (default 1280x720)
  --fullscreen           fill the screen (F11 switches while playing)
  --vsync on|off         wait for the screen between frames (default on); with --autoplay,
                         off lets the autopilot play as fast as frames can be drawn
  --screenshot FILE --at SECONDS
                         write a PNG of the frame at SECONDS of the run (repeatable)

Controls: the mouse turns your view; the left button or the space bar selects (hold to swim);
type on the keyboard when the in-world keyboard is open; Escape is the game's back key and
frees the mouse (click in the window to take it again); "VR ON / OFF" on the menu switches the
side-by-side stereo view for a viewer.
)";
}

std::unique_ptr<desktop::DesktopFrontEnd> OpenWindow(const DisplayOptions& o, bool autopilot) {
  if (o.headless) return nullptr;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    if (!o.screenshots.empty())
      std::cerr << "reefscope: no display, so no screenshots; running headless\n";
    return nullptr;
  }
  desktop::FrontEndOptions f;
  f.window.width = o.width;
  f.window.height = o.height;
  f.window.fullscreen = o.fullscreen;
  f.window.vsync = o.vsync;
  f.playerControls = !autopilot;
  f.screenshots = o.screenshots;
  f.contentRoot = platform::Application::contentRoot();
  std::string why;
  auto window = desktop::DesktopFrontEnd::Open(f, &why);
  if (!window) std::cerr << "reefscope: no window (" << why << "); running headless\n";
  return window;
}

/*
 * Keeps the program's identity and exit state in one process-wide record that the static accessors
 * read and write. Quit raises a flag and tells the engine, if one exists; OpenURL records the
 * address, logs it shortened and hands it to the current browser. Accessors that return a
 * reference point into that record, so a later setter or Reset changes what the caller sees.
 */
#include "platform/core/Application.h"

#include "platform/base/Log.h"
#include "platform/core/Browser.h"
#include "platform/core/Engine.h"

namespace platform {
namespace {

// The initial values double as the defaults that Reset restores.
struct AppState {
  std::string version = REEFSCOPE_VERSION_TEXT;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string url;
  std::string content = REEFSCOPE_SOURCE_DIR "/content";
  bool quit = false;
  std::string opened;
};
AppState& State() {
  // Built on first use, so static initialisers in other files can call Application whatever their
  // order.
  static AppState s;
  return s;
}

}  // namespace

const std::string& Application::version() {
  return State().version;
}
void Application::SetVersion(std::string v) {
  State().version = std::move(v);
}
RuntimePlatform Application::platform() {
  return State().platform;
}
void Application::SetPlatform(RuntimePlatform p) {
  State().platform = p;
}

std::string Application::PlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::WebGLPlayer:
      return "WebGLPlayer";
    case RuntimePlatform::WindowsPlayer:
      return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
      return "WindowsEditor";
    case RuntimePlatform::OSXPlayer:
      return "OSXPlayer";
    case RuntimePlatform::OSXEditor:
      return "OSXEditor";
    case RuntimePlatform::LinuxPlayer:
      return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
      return "LinuxEditor";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

bool Application::isEditor() {
  const auto p = State().platform;
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor ||
         p == RuntimePlatform::LinuxEditor;
}

bool Application::isMobilePlatform() {
  const auto p = State().platform;
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

const std::string& Application::absoluteURL() {
  return State().url;
}
void Application::SetAbsoluteURL(std::string url) {
  State().url = std::move(url);
}
const std::string& Application::contentRoot() {
  return State().content;
}
void Application::SetContentRoot(std::string path) {
  State().content = std::move(path);
}

void Application::Quit() {
  if (State().quit) return;
  // Set before the engine is told, so a Quit called from a quit handler returns at once and the
  // notice goes out once until Reset.
  State().quit = true;
  if (Engine::Exists()) Engine::Current().NotifyQuit({});
}

bool Application::quitRequested() {
  return State().quit;
}

void Application::OpenURL(const std::string& url) {
  State().opened = url;
  // The query may carry what only the browser should see (a sign-in's state): the log names
  // the page alone.
  Log::Info("Opening " + url.substr(0, url.find_first_of("?#")));
  Browser::Current().Open(url);
}
const std::string& Application::lastOpenedURL() {
  return State().opened;
}

void Application::Reset() {
  // The content folder is copied out first because the assignment below overwrites the record; it
  // is the one setting that survives.
  const std::string content = State().content;
  State() = AppState{};
  State().content = content;
}

}  // namespace platform

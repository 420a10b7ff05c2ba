#pragma once
// What the running program is: its version, platform, hosting page and content folder.

#include <string>

namespace platform {

/// @brief The platforms a build can run on.
enum class RuntimePlatform {
  Android,
  WebGLPlayer,
  WindowsPlayer,
  WindowsEditor,
  OSXPlayer,
  OSXEditor,
  LinuxPlayer,
  LinuxEditor,
  IPhonePlayer,
};

/// @brief The application's identity and its ways out.
class Application {
 public:
  /// @brief The build's version text, for example "1.4".
  [[nodiscard]] static const std::string& version();
  static void SetVersion(std::string v);
  [[nodiscard]] static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform p);
  /// @brief The platform's name, for example "Android" or "LinuxPlayer".
  [[nodiscard]] static std::string PlatformName(RuntimePlatform p);
  [[nodiscard]] static bool isEditor();
  [[nodiscard]] static bool isMobilePlatform();
  /// @brief The address of the page hosting a web build; empty elsewhere.
  [[nodiscard]] static const std::string& absoluteURL();
  static void SetAbsoluteURL(std::string url);
  /// @brief The folder holding scenes, data assets and settings.
  [[nodiscard]] static const std::string& contentRoot();
  static void SetContentRoot(std::string path);
  /// @brief Asks the program to end after the current frame (OnApplicationQuit runs first).
  static void Quit();
  [[nodiscard]] static bool quitRequested();
  /// @brief Opens an address in the system browser (Browser::Current; headless: records it).
  static void OpenURL(const std::string& url);
  [[nodiscard]] static const std::string& lastOpenedURL();
  /// @brief Back to the defaults of a desktop build (tests).
  static void Reset();
};

}  // namespace platform

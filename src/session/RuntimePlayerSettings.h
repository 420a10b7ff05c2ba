#pragma once
// The build numbers and build time shown in the menu's version label. One sits on the menu
// scene's main camera.
//
// Settings: "iosBuildNumber", "androidBuildNumber", "desktopBuildNumber",
// "oculusGoBuildNumber", "timestamp" (texts, default "").

#include <string>

#include "platform/core/Component.h"

/// @brief Build identification set with the scene.
class RuntimePlayerSettings : public platform::Component {
 public:
  std::string iosBuildNumber;       ///< the iPhone build
  std::string androidBuildNumber;   ///< the Android build, digits (see the version label)
  std::string desktopBuildNumber;   ///< the desktop and web build
  std::string oculusGoBuildNumber;  ///< the standalone headset build; not shown
  std::string timestamp;            ///< when the build was made, as text

  /// @brief Reads the build texts.
  void Configure(const platform::Settings& s) override;
};

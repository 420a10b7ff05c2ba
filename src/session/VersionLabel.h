#pragma once
// The version label of the menu: which build the class is running, so a teacher can tell a
// helper over the phone. Android builds carry their version in the build number itself.

#include <string>
#include <string_view>

#include "platform/core/Application.h"

class RuntimePlayerSettings;

/// @brief The texts of the menu's version label.
class VersionLabel {
 public:
  /// @brief An Android build number as a version: padded with leading "0"s to 7 digits, then
  /// all but the last six digits, the next three and the last three, each group after the first
  /// read as a number ("2000101" gives "2.0.101", "12034005" gives "12.34.5", "5" gives "0.0.5").
  [[nodiscard]] static std::string AndroidVersion(std::string_view buildNumber);
  /// @brief The whole label: "V " and the platform's version form, a line break and the build's
  /// timestamp. Without settings the build numbers and timestamp read as empty.
  [[nodiscard]] static std::string Text(platform::RuntimePlatform platform,
                                        const std::string& applicationVersion,
                                        const RuntimePlayerSettings* settings);
};

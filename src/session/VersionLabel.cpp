/*
 * Builds the menu's version text from the platform, the application version and the build
 * settings. Text picks the form for the platform; on Android it passes the build number to
 * AndroidVersion, which cuts it into three groups, and Group strips the zeros from the last two.
 */
#include "session/VersionLabel.h"

#include <charconv>

#include "session/RuntimePlayerSettings.h"

namespace {

// A group of three digits read as a number ("034" is 34). A group that is not all digits is
// shown as it stands rather than dropped.
std::string Group(std::string_view digits) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole group must be consumed: "12a" parses as 12 but stops early, so it is returned
  // unchanged.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::string(digits);
  return std::to_string(value);
}

}  // namespace

std::string VersionLabel::AndroidVersion(std::string_view buildNumber) {
  std::string padded(buildNumber);
  while (padded.size() < 7) padded.insert(padded.begin(), '0');
  // Padding guarantees at least 7 characters, so this is at least 1 and the subtraction cannot
  // wrap. An empty build number becomes "0000000" and gives "0.0.0".
  const size_t major = padded.size() - 6;
  return padded.substr(0, major) + "." + Group(std::string_view(padded).substr(major, 3)) + "." +
         Group(std::string_view(padded).substr(major + 3, 3));
}

std::string VersionLabel::Text(platform::RuntimePlatform platform,
                               const std::string& applicationVersion,
                               const RuntimePlayerSettings* settings) {
  const auto field = [settings](std::string RuntimePlayerSettings::*member) {
    return settings ? settings->*member : std::string();
  };
  std::string label;
  switch (platform) {
    case platform::RuntimePlatform::Android:
      label = "V " + AndroidVersion(field(&RuntimePlayerSettings::androidBuildNumber));
      break;
    case platform::RuntimePlatform::IPhonePlayer:
      label =
          "V " + applicationVersion + " (" + field(&RuntimePlayerSettings::iosBuildNumber) + ")";
      break;
    default:
      label = "V " + applicationVersion + "." + field(&RuntimePlayerSettings::desktopBuildNumber);
      break;
  }
  return label + "\n" + field(&RuntimePlayerSettings::timestamp);
}

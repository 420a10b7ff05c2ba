#pragma once
// The layers of the deployment settings. The content's settings files are the package's
// defaults; a file in the system's configuration folder and then one in the user's lie over
// them member by member, and the command line over all, so a school sets its service
// addresses once without touching what the package installed.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform {

/// @brief One settings file laid over the ones below it.
struct ConfigLayer {
  std::string source;  ///< what the value's source reads as: "system", "user"
  std::string path;    ///< the file; it may be missing, which adds nothing
};

/// @brief A setting in force and where its value came from.
struct ConfigEntry {
  std::string value;
  std::string source;  ///< "package default", a layer's source, or the option that set it
  bool packageDefault = false;
};

/// @brief What every value from the content's own settings files reads as having come from.
inline constexpr const char* PACKAGE_DEFAULT_SOURCE = "package default";

/// @brief Lays the members of the settings file `file` over `into`, as dotted names
/// ("dashboard.productionBase"), marked with `source`. A missing file adds nothing; a file
/// that is not a JSON object adds nothing and the reason comes back.
[[nodiscard]] std::optional<std::string> LaySettingsFile(const std::filesystem::path& file,
                                                         const std::string& source,
                                                         std::map<std::string, ConfigEntry>& into);

/// @brief The system's deployment settings: "deployment.json" in $REEFSCOPE_SYSTEM_CONFIG_DIR
/// when set, else in /etc/reefscope.
[[nodiscard]] std::string SystemSettingsFile();
/// @brief The user's: $XDG_CONFIG_HOME/reefscope/deployment.json, else
/// ~/.config/reefscope/deployment.json; empty without either variable.
[[nodiscard]] std::string UserSettingsFile();

}  // namespace platform

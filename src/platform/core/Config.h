#pragma once
// Deployment settings (service addresses, page hosts, keys) from content/settings/*.json,
// the package's defaults, with the layers a program lays over them (the system's and the
// user's files, SettingsLayers.h) and overrides from the command line or tests on top. Values
// are texts named like "dashboard.productionBase".

#include <map>
#include <string>
#include <vector>

#include "platform/core/SettingsLayers.h"

namespace platform {

/// @brief The deployment settings of this build.
class Config {
 public:
  /// @brief The setting's text, or `def` when no file or override gives it.
  [[nodiscard]] static std::string Get(const std::string& name, const std::string& def = {});
  [[nodiscard]] static bool Has(const std::string& name);
  /// @brief Overrides a setting for this run (command line, tests); `source` says who set it.
  static void Set(const std::string& name, const std::string& value,
                  const std::string& source = "command line");
  /// @brief Lays these files, in order, over the content's settings, member by member (the
  /// game: the system's file, then the user's). Without a call only the content's count.
  static void UseLayers(std::vector<ConfigLayer> layers);
  /// @brief The layers in use, lowest first after the content's own files.
  [[nodiscard]] static const std::vector<ConfigLayer>& Layers();
  /// @brief Drops overrides and layers, and reads the files again on next use.
  static void Reset();
  /// @brief Every setting now in force (files merged in name order, then overrides).
  [[nodiscard]] static std::map<std::string, std::string> All();
  /// @brief Every setting now in force with where its value came from.
  [[nodiscard]] static std::map<std::string, ConfigEntry> Entries();
  /// @brief Settings files that are there but could not be read, one text each naming the file;
  /// their values are missing from the settings.
  [[nodiscard]] static std::vector<std::string> Problems();
};

}  // namespace platform

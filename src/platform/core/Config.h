#pragma once
// Deployment settings (service addresses, page hosts, keys) from content/settings/*.json,
// with overrides from the command line or tests. Values are texts named like
// "dashboard.productionBase".

#include <map>
#include <string>

namespace platform {

/// @brief The deployment settings of this build.
class Config {
 public:
  /// @brief The setting's text, or `def` when no file or override gives it.
  [[nodiscard]] static std::string Get(const std::string& name, const std::string& def = {});
  [[nodiscard]] static bool Has(const std::string& name);
  /// @brief Overrides a setting for this run (command line, tests).
  static void Set(const std::string& name, const std::string& value);
  /// @brief Drops overrides and reads the files again on next use.
  static void Reset();
  /// @brief Every setting now in force (files merged in name order, then overrides).
  [[nodiscard]] static std::map<std::string, std::string> All();
};

}  // namespace platform

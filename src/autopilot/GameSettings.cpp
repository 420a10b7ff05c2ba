/*
 * Fills platform::Config, the store shared by the functions here, and answers questions from it.
 * UseDeploymentSettings goes first: it loads the file layers, then writes the command line values,
 * so that a later write replaces an earlier one. SettingsNameServices, HalfNamedServices and
 * SettingsReport read the entries back as they stand at the time of the call, and tell package
 * defaults from the rest by each entry's packageDefault flag, not by comparing addresses.
 */
#include "autopilot/GameSettings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/core/Config.h"
#include "session/ClassroomIntegration.h"

namespace {

using platform::Config;

constexpr const char* kAccounts[] = {"accounts.productionAddress", "accounts.developmentAddress",
                                     "accounts.localTestAddress"};
constexpr const char* kDashboards[] = {"dashboard.productionBase", "dashboard.developmentBase",
                                       "dashboard.localTestBase"};

// The size test must come first: the sizes are unsigned, so for a text shorter than the ending the
// subtraction would wrap to a huge position and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Never cuts: a text already as wide as the column comes back whole, with no space after it.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Which of the two services a setting above the package default names.
struct NamedServices {
  bool accounts = false, dashboard = false;
};
// The prefix must stand at the very start and include the dot, so "accounts.x" counts and
// "my.accounts.x" does not. One entry is enough to name a service.
NamedServices ServicesNamed() {
  NamedServices named;
  for (const auto& [name, entry] : Config::Entries()) {
    if (entry.packageDefault) continue;
    named.accounts = named.accounts || name.rfind("accounts.", 0) == 0;
    named.dashboard = named.dashboard || name.rfind("dashboard.", 0) == 0;
  }
  return named;
}

}  // namespace

bool IsSecretSetting(const std::string& name) {
  if (name == ClassroomIntegration::KEY_SETTING) return true;
  // For a name without a dot, rfind gives npos, and npos + 1 wraps to 0, so the whole name is
  // tested. "store.apiKey" is tested as "apikey", which ends in "key" and is therefore secret.
  std::string last = name.substr(name.rfind('.') + 1);
  std::transform(last.begin(), last.end(), last.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"key", "secret", "token", "password"})
    if (EndsWith(last, word)) return true;
  return false;
}

void PointAtServices(const std::string& accounts, const std::string& dashboard,
                     const std::string& accountsSource, const std::string& dashboardSource) {
  for (const char* k : kAccounts) Config::Set(k, accounts, accountsSource);
  for (const char* k : kDashboards) Config::Set(k, dashboard, dashboardSource);
}

bool UseDeploymentSettings(const GameOptions& o, std::string* error) {
  Config::UseLayers(
      {{"system", platform::SystemSettingsFile()}, {"user", platform::UserSettingsFile()}});
  // Checked before the command line is applied: on a problem the caller gets the first one as the
  // reason, and no command line value has been written.
  const auto problems = Config::Problems();
  if (!problems.empty()) {
    *error = problems.front();
    return false;
  }
  if (!o.accountsUrl.empty())
    PointAtServices(o.accountsUrl, o.dashboardUrl, "command line (--accounts-url)",
                    "command line (--dashboard-url)");
  // The one setting named is more particular than the three an address option sets.
  for (const auto& [name, value] : o.settings) Config::Set(name, value, "command line");
  return true;
}

bool SettingsNameServices() {
  const NamedServices named = ServicesNamed();
  return named.accounts || named.dashboard;
}

std::string HalfNamedServices() {
  const auto [accounts, dashboard] = ServicesNamed();
  // Equal means both services are named or neither is; in both cases there is nothing to warn
  // about.
  if (accounts == dashboard) return "";
  const std::string named = accounts ? "accounts" : "dashboard";
  const std::string other = accounts ? "dashboard" : "accounts";
  return "only the " + named + " service is named above the package default; the " + other +
         " keeps its development addresses (set " + other + ".* too)";
}

std::string SettingsReport(const platform::ContentPlace& content) {
  std::string text = "Content folder: " + content.path + " (" + content.how + ")\n";
  text += "Deployment settings, each source laid over the ones before it:\n";
  const size_t w = 17;
  text += "  " + Padded(platform::PACKAGE_DEFAULT_SOURCE, w) + content.path + "/settings/*.json\n";
  for (const platform::ConfigLayer& layer : Config::Layers()) {
    std::error_code ec;
    // With an error code, exists reports a path it cannot examine as false instead of throwing, so
    // such a file is listed as not there.
    const bool there = !layer.path.empty() && std::filesystem::exists(layer.path, ec);
    text += "  " + Padded(layer.source, w) + (layer.path.empty() ? "(no folder)" : layer.path) +
            (there || layer.path.empty() ? "" : " (not there)") + "\n";
  }
  text += "  " + Padded("command line", w) + "--set NAME=VALUE, --accounts-url, --dashboard-url\n";

  // Name, source, then the value, which may be long.
  struct Row {
    std::string source, value;
  };
  // Keyed by name, so the report comes out in alphabetical order and the store key's line falls
  // into its place among the others.
  std::map<std::string, Row> rows;
  for (const auto& [name, entry] : Config::Entries()) {
    std::string value = entry.value.empty() ? "(empty)" : entry.value;
    // The real value is replaced before it enters a row, so the printing below never holds a
    // secret.
    if (IsSecretSetting(name)) value = entry.value.empty() ? "not set" : "set";
    rows[name] = {entry.source, value};
  }
  // The game cannot keep a player without the key: its line shows even when nothing gives it.
  rows.try_emplace(ClassroomIntegration::KEY_SETTING, Row{"nowhere", "not set"});
  // Measured once all rows are in, the store key's included; the 2 added when printing keeps a gap
  // after even the longest name or source.
  size_t nameWidth = 0, sourceWidth = 0;
  for (const auto& [name, row] : rows) {
    nameWidth = std::max(nameWidth, name.size());
    sourceWidth = std::max(sourceWidth, row.source.size());
  }
  text += "Settings in force:\n";
  for (const auto& [name, row] : rows)
    text +=
        "  " + Padded(name, nameWidth + 2) + Padded(row.source, sourceWidth + 2) + row.value + "\n";
  text += SettingsNameServices()
              ? "Classroom services: the ones these addresses name.\n"
              : "Classroom services: the game starts its own on 127.0.0.1 (no accounts or "
                "dashboard address is set above the package default).\n";
  if (const std::string half = HalfNamedServices(); !half.empty())
    text += "Warning: " + half + ".\n";
  return text;
}

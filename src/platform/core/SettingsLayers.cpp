/*
 * Flattens settings files into one map of dotted names and works out where the system's and the
 * user's files lie. Later calls of LaySettingsFile overwrite names already in the map, so the
 * lowest layer has to be laid first. The map is touched only after a file has been read and
 * parsed, so a failed file leaves it unchanged.
 */
#include "platform/core/SettingsLayers.h"

#include <cstdlib>

#include "platform/base/FileText.h"
#include "platform/base/Json.h"

namespace platform {
namespace {

// Nested objects flatten to dotted names: {"dashboard": {"productionBase": "..."}}.
void Flatten(const Json& j, const std::string& prefix, const std::string& source,
             std::map<std::string, ConfigEntry>& out) {
  // {"a": {"b": 1, "_c": 2}} gives the single entry "a.b" with value "1"; an underscore skips the
  // member with all below it.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.key().empty() && it.key()[0] == '_') continue;  // "_comment" notes for people
    const std::string name = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object()) {
      Flatten(*it, name, source, out);
      continue;
    }
    ConfigEntry& e = out[name];
    // Lists, numbers and booleans are kept as their JSON text.
    e.value = it->is_string() ? it->get<std::string>() : it->dump();
    e.source = source;
    e.packageDefault = source == PACKAGE_DEFAULT_SOURCE;
  }
}

}  // namespace

std::optional<std::string> LaySettingsFile(const std::filesystem::path& file,
                                           const std::string& source,
                                           std::map<std::string, ConfigEntry>& into) {
  std::error_code ec;
  // With ec a failed check returns false instead of throwing, and so counts as a missing file.
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  const auto text = ReadFileText(file);
  if (!text) return file.string() + ": the settings file cannot be read";
  Json parsed;
  try {
    parsed = Json::parse(*text);
  } catch (const Json::parse_error& e) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the code.
    std::string why = e.what();
    if (const size_t end = why.find("] "); why.front() == '[' && end != std::string::npos)
      why.erase(0, end + 2);
    return file.string() + ": the settings file is not JSON: " + why;
  }
  if (!parsed.is_object()) return file.string() + ": the settings file is not a JSON object";
  Flatten(parsed, "", source, into);
  return std::nullopt;
}

std::string SystemSettingsFile() {
  const char* dir = std::getenv("REEFSCOPE_SYSTEM_CONFIG_DIR");
  // A variable that is set but empty counts as unset.
  return std::string(dir && *dir ? dir : "/etc/reefscope") + "/deployment.json";
}

std::string UserSettingsFile() {
  // The XDG rule: a relative XDG_CONFIG_HOME is ignored.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/reefscope/deployment.json";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.config/reefscope/deployment.json";
  return "";
}

}  // namespace platform

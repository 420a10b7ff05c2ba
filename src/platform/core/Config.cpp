/*
 * Answers settings by name from two sources: overrides set in code, which win, and files read on
 * the first query that needs them. `Read` lays the JSON files of the content folder first, then
 * the layers in list order. It caches the entries and problems together until `UseLayers` or
 * `Reset` drops them.
 */
#include "platform/core/Config.h"

#include <filesystem>
#include <optional>
#include <set>

#include "platform/base/Log.h"
#include "platform/core/Application.h"

namespace platform {
namespace {

struct Files {
  std::map<std::string, ConfigEntry> entries;
  std::vector<std::string> problems;
};

struct State {
  std::vector<ConfigLayer> layers;
  std::optional<Files> files;
  std::map<std::string, ConfigEntry> overrides;
};
State& S() {
  static State s;
  return s;
}

void Lay(const std::filesystem::path& file, const std::string& source, Files& files) {
  if (auto problem = LaySettingsFile(file, source, files.entries)) {
    Log::Error(*problem + "; its settings are ignored");
    files.problems.push_back(*problem);
  }
}

const Files& Read() {
  State& s = S();
  if (s.files) return *s.files;
  s.files.emplace();
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(Application::contentRoot()) / "settings";
  std::error_code ec;
  // Directory order is unspecified, so the set sorts the paths: a.json is laid before b.json
  // whichever is listed first.
  std::set<fs::path> paths;
  // Passing `ec` makes a missing folder an empty loop instead of an exception.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") paths.insert(e.path());
  for (const auto& p : paths) Lay(p, PACKAGE_DEFAULT_SOURCE, *s.files);
  for (const ConfigLayer& layer : s.layers)
    if (!layer.path.empty()) Lay(layer.path, layer.source, *s.files);
  return *s.files;
}

}  // namespace

std::string Config::Get(const std::string& name, const std::string& def) {
  // An override answers without reading the files. `def` is returned only when the name is absent
  // from both, so a stored empty value comes back empty.
  if (auto it = S().overrides.find(name); it != S().overrides.end()) return it->second.value;
  const auto& f = Read().entries;
  auto it = f.find(name);
  return it == f.end() ? def : it->second.value;
}

bool Config::Has(const std::string& name) {
  return S().overrides.count(name) || Read().entries.count(name);
}

void Config::Set(const std::string& name, const std::string& value, const std::string& source) {
  S().overrides[name] = ConfigEntry{value, source, false};
}

void Config::UseLayers(std::vector<ConfigLayer> layers) {
  S().layers = std::move(layers);
  // Dropping the cache makes the next file query read again with the new layers; overrides stay.
  S().files.reset();
}

const std::vector<ConfigLayer>& Config::Layers() {
  return S().layers;
}

void Config::Reset() {
  S().overrides.clear();
  S().layers.clear();
  S().files.reset();
}

std::map<std::string, std::string> Config::All() {
  std::map<std::string, std::string> all;
  for (auto& [k, e] : Entries()) all[k] = e.value;
  return all;
}

std::map<std::string, ConfigEntry> Config::Entries() {
  auto all = Read().entries;
  for (auto& [k, e] : S().overrides) all[k] = e;
  return all;
}

std::vector<std::string> Config::Problems() {
  return Read().problems;
}

}  // namespace platform

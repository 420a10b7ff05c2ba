#include "platform/core/Config.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"

namespace platform {
namespace {

struct State {
  std::optional<std::map<std::string, std::string>> files;
  std::map<std::string, std::string> overrides;
};
State& S() {
  static State s;
  return s;
}

// Nested objects flatten to dotted names: {"dashboard": {"productionBase": "..."}}.
void Flatten(const Json& j, const std::string& prefix, std::map<std::string, std::string>& out) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.key().empty() && it.key()[0] == '_') continue;  // "_comment" notes for people
    const std::string name = prefix.empty() ? it.key() : prefix + "." + it.key();
    if (it->is_object())
      Flatten(*it, name, out);
    else if (it->is_string())
      out[name] = it->get<std::string>();
    else
      out[name] = it->dump();
  }
}

const std::map<std::string, std::string>& Files() {
  State& s = S();
  if (s.files) return *s.files;
  s.files.emplace();
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(Application::contentRoot()) / "settings";
  std::error_code ec;
  std::set<fs::path> paths;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") paths.insert(e.path());
  for (const auto& p : paths) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    auto parsed = ParseJson(ss.str());
    if (!parsed || !parsed->is_object()) {
      Log::Error(p.string() + ": settings file is not a JSON object; ignored");
      continue;
    }
    Flatten(*parsed, "", *s.files);
  }
  return *s.files;
}

}  // namespace

std::string Config::Get(const std::string& name, const std::string& def) {
  if (auto it = S().overrides.find(name); it != S().overrides.end()) return it->second;
  const auto& f = Files();
  auto it = f.find(name);
  return it == f.end() ? def : it->second;
}

bool Config::Has(const std::string& name) {
  return S().overrides.count(name) || Files().count(name);
}

void Config::Set(const std::string& name, const std::string& value) {
  S().overrides[name] = value;
}

void Config::Reset() {
  S().overrides.clear();
  S().files.reset();
}

std::map<std::string, std::string> Config::All() {
  auto all = Files();
  for (auto& [k, v] : S().overrides) all[k] = v;
  return all;
}

}  // namespace platform

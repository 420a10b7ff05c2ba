/*
 * Reads the JSON configuration file over the options already set, and prints the settings in
 * force. ReadServerConfig expects `sources` to mark the command line's options beforehand, since
 * those marks decide which values of the file are used. It then marks the members it took with the
 * file's path, and ServerSettingsText shows those marks beside the values.
 */
#include "server/ServerConfig.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace server {
namespace {

using Json = nlohmann::json;

// Takes JSON integers only: 80 passes, while 80.0 and "80" do not. Both ends of the range are
// allowed, and `out` is written only on success.
bool Number(const Json& value, long low, long high, long* out) {
  if (!value.is_number_integer()) return false;
  const long n = value.get<long>();
  if (n < low || n > high) return false;
  *out = n;
  return true;
}

// Counts bytes; a text already as wide as `width` is returned whole, never cut.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

bool ReadServerConfig(const std::string& path, ServerOptions* options, SettingSources* sources,
                      std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the configuration file \"" + path + "\"";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  const Json file = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (file.is_discarded() || !file.is_object()) {
    *error = path + ": the configuration file is not a JSON object";
    return false;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // All changes go to copies that are handed over after the loop, so a mistake in the last member
  // leaves the caller's options and sources untouched. `ignored` receives values that the command
  // line overrides.
  ServerOptions read = *options, ignored;
  SettingSources marked = *sources;
  for (const auto& item : file.items()) {
    // Named references, not a structured binding: clang 14 cannot capture those in a lambda.
    const std::string& name = item.key();
    const auto& value = item.value();
    if (!name.empty() && name[0] == '_') continue;  // "_comment" notes for people
    // Returns false so that a check can report and leave in one statement.
    const auto wrong = [&](const std::string& kind) {
      *error = path + ": \"" + name + "\" takes " + kind + ", not " + value.dump();
      return false;
    };
    // Checked even when the command line gives it: a mistake in the file shows at once.
    const auto given = sources->find(name);
    ServerOptions& into =
        given != sources->end() && given->second == COMMAND_LINE_SOURCE ? ignored : read;
    long n = 0;
    if (name == "host") {
      if (!value.is_string() || value.get<std::string>().empty()) return wrong("an address");
      into.host = value.get<std::string>();
    } else if (name == "db" || name == "seed") {
      if (!value.is_string()) return wrong("a file's path");
      std::string file = value.get<std::string>();
      // An empty path stays empty, as joining it would yield the folder itself. With the file in
      // /etc/reef, "../data/a.db" becomes "/etc/data/a.db".
      if (!file.empty() && std::filesystem::path(file).is_relative())
        file = (folder / file).lexically_normal().string();
      (name == "db" ? into.databasePath : into.seedFile) = file;
    } else if (name == "port") {
      if (!Number(value, 0, 65535, &n)) return wrong("a port number (0 to 65535)");
      into.port = int(n);
    } else if (name == "threads") {
      if (!Number(value, 1, 65535, &n)) return wrong("a number (1 to 65535)");
      into.workerThreads = int(n);
    } else if (name == "max-per-address") {
      if (!Number(value, 1, 65535, &n)) return wrong("a number (1 to 65535)");
      into.maxConnectionsPerAddress = size_t(n);
    } else {
      *error = path + ": no setting is called \"" + name +
               "\" (there are host, port, db, seed, threads and max-per-address)";
      return false;
    }
    // Members that went to `ignored` keep their command line mark.
    if (&into == &read) marked[name] = path;
  }
  *options = read;
  *sources = marked;
  return true;
}

std::string ServerSettingsText(const ServerOptions& options, const SettingSources& sources) {
  const std::pair<std::string, std::string> rows[] = {
      {"host", options.host},
      {"port", options.port == 0 ? "0 (any free port)" : std::to_string(options.port)},
      {"db", options.databasePath},
      {"seed", options.seedFile.empty() ? "(none)" : options.seedFile},
      {"threads", std::to_string(options.workerThreads)},
      {"max-per-address", std::to_string(options.maxConnectionsPerAddress)},
  };
  // The value column is as wide as the longest value plus two spaces. The name column's 17
  // likewise leaves two after "max-per-address", which has 15 letters; a longer name needs a
  // larger number.
  size_t width = 0;
  for (const auto& [name, value] : rows) width = std::max(width, value.size());
  std::string text = "Settings in force:\n";
  for (const auto& [name, value] : rows) {
    // A setting with no mark was set by neither the file nor the command line.
    auto it = sources.find(name);
    text += "  " + Padded(name, 17) + Padded(value, width + 2) +
            (it == sources.end() ? "default" : it->second) + "\n";
  }
  return text;
}

}  // namespace server

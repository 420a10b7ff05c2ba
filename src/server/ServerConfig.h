#pragma once
// The services' configuration file (`reefscope-server --config FILE`): a JSON object whose
// members are the options' names without their dashes ("host", "port", "db", "seed",
// "threads", "max-per-address"). Options given on the command line win over the file; relative
// paths in the file are taken from the file's own folder.

#include <map>
#include <string>

#include "server/ClassroomServer.h"

namespace server {

/// @brief Where each setting came from, by member name: "default", the configuration file's
/// path, or "command line". A name missing from it is a default.
using SettingSources = std::map<std::string, std::string>;

/// @brief What a setting given as an option reads as having come from.
inline constexpr const char* COMMAND_LINE_SOURCE = "command line";

/// @brief Lays the file's members over `options`, except those `sources` marks as given on the
/// command line, and marks the rest with the file's path. False (with the reason, naming the
/// file) when the file cannot be read, is not a JSON object, or has an unknown member or a
/// value of the wrong kind; `options` is then unchanged.
bool ReadServerConfig(const std::string& path, ServerOptions* options, SettingSources* sources,
                      std::string* error);

/// @brief The settings in force, one a line with its value and where it came from.
[[nodiscard]] std::string ServerSettingsText(const ServerOptions& options,
                                             const SettingSources& sources);

}  // namespace server

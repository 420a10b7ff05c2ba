#pragma once
// The game program's deployment settings: the package's defaults in the content folder, the
// system's file and the user's laid over them member by member, the command line over all;
// and the --print-settings report of what is in force and where each value came from.

#include <string>

#include "autopilot/GameOptions.h"
#include "platform/core/ContentFolder.h"

/// @brief Whether a setting holds a secret: shown only as set or not set, and never taken on
/// the command line. The store key, and any name whose last part ends in "key", "secret",
/// "token" or "password".
[[nodiscard]] bool IsSecretSetting(const std::string& name);

/// @brief Reads the settings as the game runs with them: the system's and the user's files over
/// the content's, then the addresses and "--set" settings of the command line. False (with the
/// reason) when a settings file is there but cannot be read.
[[nodiscard]] bool UseDeploymentSettings(const GameOptions& o, std::string* error);

/// @brief Points every accounts and dashboard address setting (production, development and
/// local test alike) at one set of services, so a web build finds them whatever its page host.
void PointAtServices(const std::string& accounts, const std::string& dashboard,
                     const std::string& accountsSource, const std::string& dashboardSource);

/// @brief Whether the settings name classroom services: an accounts or dashboard address set
/// above the package's defaults (which are development values). If not, the game starts its own.
[[nodiscard]] bool SettingsNameServices();
/// @brief Empty, unless the settings name one service and leave the other at its development
/// addresses (where a school's reports would go nowhere): then what to tell the teacher.
[[nodiscard]] std::string HalfNamedServices();

/// @brief What --print-settings shows: the content folder, the settings files, every setting in
/// force with its source (secrets only as set or not set), and which services the game would use.
[[nodiscard]] std::string SettingsReport(const platform::ContentPlace& content);

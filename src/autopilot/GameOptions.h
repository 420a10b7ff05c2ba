#pragma once
// The game program's command line.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "autopilot/DisplayOptions.h"

/// @brief How the autopilot plays, if at all.
enum class AutoplayMode { Off, Play, Idle };

/// @brief Everything the command line can say.
struct GameOptions {
  std::string accountsUrl;   ///< the full "/quick_class" address; empty: embedded services
  std::string dashboardUrl;  ///< the dashboard base ending in "/api"; empty: embedded services
  std::string dataDir;       ///< where the preference store (and embedded database) live
  std::string classCode;     ///< the code the autopilot types
  std::string player;        ///< "First Last" the autopilot picks; empty: the first listed
  AutoplayMode autoplay = AutoplayMode::Off;
  float maxSeconds = 0;  ///< simulated seconds before the run stops; 0: the mode's default
  std::string platform = "desktop";  ///< desktop, android or web
  std::string pageUrl;               ///< the hosting page's address of a web build
  std::string scene = "MainMenu";    ///< the scene the game starts in
  std::string openUrl;  ///< the address the desktop opened the game with (a sign-in redirect)
  std::string content;  ///< the content folder named on the command line; empty: looked for
  /// @brief Deployment settings given on the command line ("--set NAME=VALUE"), in order.
  std::vector<std::pair<std::string, std::string>> settings;
  bool printSettings = false;  ///< show the settings in force and where each came from
  bool help = false;
  DisplayOptions display;  ///< the window, where there is a display
};

/// @brief Reads the command line; on a mistake returns nothing and sets `error`.
[[nodiscard]] std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args,
                                                          std::string* error);
/// @brief The text `--help` prints.
[[nodiscard]] std::string GameUsage();

/// @brief Blanks the address given to --open-url in the program's own command line, which any
/// user of the machine can list: a sign-in's redirect carries its code there. Call once the
/// arguments are copied.
void HideOpenUrlFromProcessList(int argc, char** argv);
/// @brief The default data folder: $XDG_DATA_HOME/reefscope, else ~/.local/share/reefscope.
[[nodiscard]] std::string DefaultDataDir();

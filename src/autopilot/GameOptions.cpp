/*
 * Turns the argument list into a GameOptions, or into one error message and no options at all.
 * Each argument is split into name and value, flags are dealt with first, then options with a
 * value, with window options handed to the DisplayOptions functions. Rules that join several
 * options are checked after the loop, since options may come in any order. The remaining functions
 * supply the help text, the default data folder and the blanking of a sign-in address in the
 * process's own arguments.
 */
#include "autopilot/GameOptions.h"

#include <cstdlib>
#include <cstring>

#include "autopilot/GameSettings.h"

namespace {

// The gate for options with a value: a name absent here is reported as unknown before the chain in
// ParseGameOptions sees it, so the two must be extended together.
bool TakesValue(const std::string& name) {
  return name == "--accounts-url" || name == "--dashboard-url" || name == "--data-dir" ||
         name == "--class-code" || name == "--player" || name == "--max-seconds" ||
         name == "--platform" || name == "--page-url" || name == "--scene" ||
         name == "--open-url" || name == "--content" || name == "--set" ||
         DisplayOptionTakesValue(name);
}

}  // namespace

std::string GameUsage() {
  return R"(Usage: reefscope [options]

Plays Reefscope in a window where a display is reachable, headless otherwise. With no service addresses it starts the classroom services itself on
127.0.0.1 (a free port), seeded with the demo class.

Options:
  --accounts-url URL     the class-code service's full "/quick_class" address
  --dashboard-url URL    the teacher dashboard's base address, ending in "/api"
  --data-dir DIR         where the game keeps its preferences (default: $XDG_DATA_HOME/reefscope)
  --class-code CODE      the class code the autopilot types (default: the demo class's)
  --player "First Last"  who the autopilot picks, matched as the member list shows names
                         (case, accents and apostrophes aside; default: the first listed)
  --autoplay[=MODE]      let the autopilot play: "play" (default) plays every unlocked activity,
                         "idle" starts the dive and lets the time run out
  --max-seconds S        simulated seconds before the run stops
  --platform P           desktop, android or web (default: desktop)
  --page-url URL         the hosting page's address of a web build, with its query
  --scene NAME           start in this scene (default: MainMenu; PhilippinesMenu is the
                         gamified dive, whose autopilot plays one game in every mode)
  --open-url URL         an address the desktop opens the game with (the end of a Google
                         sign-in); a game already running on the same data folder takes it
  --content DIR          the content folder (default: $REEFSCOPE_CONTENT, else
                         ../share/reefscope beside the program)
  --set NAME=VALUE       a deployment setting for this run, named as --print-settings names it
                         (over /etc/reefscope/deployment.json and the user's
                         ~/.config/reefscope/deployment.json); the key is not taken here
  --print-settings       show the deployment settings in force and where each came from
  --help                 this text
)" + std::string(DisplayUsage());
}

std::string DefaultDataDir() {
  // A relative XDG_DATA_HOME is ignored, as the XDG convention asks, and the home folder is tried
  // next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return std::string(xdg) + "/reefscope";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/reefscope";
  // With neither variable usable, the data folder depends on the directory the game is started
  // from.
  return "./reefscope-data";
}

std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args,
                                            std::string* error) {
  // Must start empty: after each window option, a non-empty error is the only sign that its value
  // was bad.
  error->clear();
  GameOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool hasValue = false;
    // Splits at the first '=' only, so "--set=A=b" becomes the name "--set" and the value "A=b",
    // and an address keeps the '=' signs of its query.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    // Parsing goes on after --help, so a mistake elsewhere on the line still gives an error
    // instead of the help text.
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    // Given a value, this falls through to the unknown-option error below.
    if (name == "--print-settings" && !hasValue) {
      o.printSettings = true;
      continue;
    }
    // The mode is read only from the "--autoplay=idle" form. In "--autoplay idle" the next word is
    // left alone, and is then refused as an unknown option.
    if (name == "--autoplay") {
      if (!hasValue || value == "play")
        o.autoplay = AutoplayMode::Play;
      else if (value == "idle")
        o.autoplay = AutoplayMode::Idle;
      else {
        *error = "--autoplay takes \"play\" or \"idle\", not \"" + value + "\"";
        return std::nullopt;
      }
      continue;
    }
    // These flags are not in TakesValue, so they must be handled before that test.
    if (name == "--headless" || name == "--fullscreen") {
      ParseDisplayOption(name, value, hasValue, o.display, error);
      if (!error->empty()) return std::nullopt;
      continue;
    }
    if (!TakesValue(name)) {
      *error = "unknown option \"" + args[i] + "\" (see --help)";
      return std::nullopt;
    }
    // A desktop entry started without an address leaves its "--open-url %u" bare.
    if (!hasValue && name == "--open-url" && i + 1 >= args.size()) continue;
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        *error = name + " needs a value";
        return std::nullopt;
      }
      // Advancing `i` keeps the loop from reading the value as an option. The value is taken as it
      // stands, even when it begins with "--".
      value = args[++i];
    }
    // False means the name is no window option and the chain below goes on to match it. In that
    // chain a repeated option replaces the earlier value, except --set, which collects its entries
    // in order.
    if (ParseDisplayOption(name, value, true, o.display, error)) {
      if (!error->empty()) return std::nullopt;
    } else if (name == "--accounts-url")
      o.accountsUrl = value;
    else if (name == "--dashboard-url")
      o.dashboardUrl = value;
    else if (name == "--data-dir")
      o.dataDir = value;
    else if (name == "--class-code")
      o.classCode = value;
    else if (name == "--player")
      o.player = value;
    else if (name == "--page-url")
      o.pageUrl = value;
    else if (name == "--scene") {
      // A name from the content's scenes, never a path out of them.
      if (value.empty() || value.find_first_of("/\\") != std::string::npos || value[0] == '.') {
        *error = "--scene takes the name of a scene (as in content/scenes), not \"" + value + "\"";
        return std::nullopt;
      }
      o.scene = value;
    } else if (name == "--open-url") {
      o.openUrl = value;
    } else if (name == "--content") {
      o.content = value;
    } else if (name == "--set") {
      // "A=b=c" sets A to "b=c" and "A=" sets it to nothing; a missing name or a missing '=' is
      // refused.
      const size_t eq = value.find('=');
      if (eq == 0 || eq == std::string::npos) {
        *error =
            "--set takes NAME=VALUE (named as --print-settings names them), not \"" + value + "\"";
        return std::nullopt;
      }
      // Every user of the machine can read a program's command line.
      if (IsSecretSetting(value.substr(0, eq))) {
        *error = "--set does not take " + value.substr(0, eq) +
                 ", since other users of the machine can read a command line; put it in "
                 "/etc/reefscope/deployment.json or the user's ~/.config/reefscope/deployment.json";
        return std::nullopt;
      }
      o.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (name == "--platform") {
      if (value != "desktop" && value != "android" && value != "web") {
        *error = "--platform takes desktop, android or web, not \"" + value + "\"";
        return std::nullopt;
      }
      o.platform = value;
    } else if (name == "--max-seconds") {
      char* end = nullptr;
      const double s = std::strtod(value.c_str(), &end);
      // Zero is refused because maxSeconds uses 0 for "not given, take the mode's default". The
      // form !(s > 0) also catches NaN.
      if (value.empty() || *end != '\0' || !(s > 0) || s > 86400) {
        *error = "--max-seconds takes a number of seconds above 0, not \"" + value + "\"";
        return std::nullopt;
      }
      o.maxSeconds = static_cast<float>(s);
    }
  }
  // True when exactly one of the two addresses is given.
  if (o.accountsUrl.empty() != o.dashboardUrl.empty()) {
    *error = "give both --accounts-url and --dashboard-url, or neither (for the embedded services)";
    return std::nullopt;
  }
  if (o.platform == "web" && o.pageUrl.empty()) {
    *error = "--platform web needs --page-url (the hosting page's address)";
    return std::nullopt;
  }
  if (!CheckDisplayOptions(o.display, error)) return std::nullopt;
  // Filled in last, so an empty --data-dir gets the default folder too.
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  return o;
}

// Overwrites the bytes of argv in place, for both "--open-url X" and "--open-url=X", since that
// memory is what a process listing shows. The option's name stays visible, and a bare --open-url
// at the end has nothing to blank. A value zeroed as the following argument is then visited as an
// empty string, which matches neither form.
void HideOpenUrlFromProcessList(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    char* value = nullptr;
    if (std::strcmp(argv[i], "--open-url") == 0 && i + 1 < argc)
      value = argv[i + 1];
    else if (std::strncmp(argv[i], "--open-url=", 11) == 0)
      value = argv[i] + 11;
    if (value) std::memset(value, 0, std::strlen(value));
  }
}

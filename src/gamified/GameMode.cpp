/*
 * Converts modes to names and back through one table indexed by the enum's value.
 */
#include "gamified/GameMode.h"

#include <array>

namespace Bluecrest {
namespace {

// The order must follow the enum's values 0 to 5, since both functions turn positions into modes
// or back.
constexpr std::array<const char*, 6> kNames = {"None",     "Vertebrates", "Invertebrates",
                                               "Venomous", "Freeplay",    "Timed"};

}  // namespace

std::string GameModeName(GameMode mode) {
  return IsGameMode(mode) ? kNames[static_cast<size_t>(mode)] : "";
}

std::optional<GameMode> ParseGameMode(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<GameMode>(i);
  return std::nullopt;
}

}  // namespace Bluecrest

#pragma once
// The gamified dive's modes and states. A mode's name also names its score table in the
// preference store and its leaderboard on the headset platform.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Bluecrest {

/// @brief What the student is asked to find.
enum class GameMode : int32_t {
  None = 0,
  Vertebrates = 1,
  Invertebrates = 2,
  Venomous = 3,
  Freeplay = 4,
  Timed = 5,
  _LAST = 6,  ///< end marker, not a mode
};

/// @brief Where the gamified dive stands. Startup and Paused are never entered: the buoy
/// pauses by stopping game time.
enum class GameState : int32_t {
  Setup = 0,
  Menu = 1,
  Startup = 2,
  Paused = 3,
  InProgress = 4,
  Complete = 5,
};

/// @brief The mode's name as written: "Vertebrates", "Freeplay"; "" for the end marker.
[[nodiscard]] std::string GameModeName(GameMode mode);
/// @brief The mode named exactly `name` (case matters), or nothing; the end marker is no mode.
[[nodiscard]] std::optional<GameMode> ParseGameMode(std::string_view name);
/// @brief True for the modes None to Timed.
[[nodiscard]] constexpr bool IsGameMode(GameMode mode) noexcept {
  return mode >= GameMode::None && mode < GameMode::_LAST;
}

}  // namespace Bluecrest

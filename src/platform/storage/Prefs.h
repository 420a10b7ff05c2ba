#pragma once
// The game's key-value preference store: texts, whole numbers and decimals by name. On the
// player's machine it lives in one JSON file that every change is written through to, so a
// killed program loses nothing; tests use a store that lives in memory only.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// @brief The key-value preference store (main thread; one store for the whole program).
class Prefs {
 public:
  /// @brief Stores a text under `name`, replacing any value of any type.
  static void SetString(std::string_view name, std::string_view value);
  /// @brief The text under `name`; `defaultValue` when absent or not a text.
  [[nodiscard]] static std::string GetString(std::string_view name,
                                             std::string_view defaultValue = {});
  /// @brief Stores a whole number under `name`, replacing any value of any type.
  static void SetInt(std::string_view name, int value);
  /// @brief The whole number under `name`; `defaultValue` when absent or not a whole number.
  [[nodiscard]] static int GetInt(std::string_view name, int defaultValue = 0);
  /// @brief Stores a decimal under `name`; refused (logged) when not finite, as the file
  /// could not hold it.
  static void SetFloat(std::string_view name, float value);
  /// @brief The decimal under `name`; `defaultValue` when absent or not a decimal.
  [[nodiscard]] static float GetFloat(std::string_view name, float defaultValue = 0.0f);
  /// @brief True when some value is stored under `name`.
  [[nodiscard]] static bool HasKey(std::string_view name);
  /// @brief Removes the value under `name`, if any.
  static void DeleteKey(std::string_view name);
  /// @brief Removes every value.
  static void DeleteAll();
  /// @brief Writes the file again if an earlier write failed; true when the file is up to date.
  static bool Save();

  /// @brief Switches to a fresh, empty store that is never written anywhere (tests).
  static void UseMemory();
  /// @brief Switches to the store kept in `path`, loading what it holds. A file that cannot be
  /// read back is logged, moved aside and replaced by an empty store; returns false then.
  static bool UseFile(const std::filesystem::path& path);
  /// @brief The file the game keeps its preferences in: "reefscope/prefs.json" under the user's
  /// data folder ($XDG_DATA_HOME, else ~/.local/share).
  [[nodiscard]] static std::filesystem::path DefaultPath();
};

}  // namespace platform

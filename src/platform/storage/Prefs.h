#pragma once
// The game's key-value preference store: texts, whole numbers and decimals by name. On the
// player's machine it lives in a snapshot file with a log of changes beside it: the changes of
// one frame reach the operating system together at the end of the frame (one write), changes
// made outside a frame at once, and the disk worker makes them survive a power cut in the same
// order, off the main thread. When the log has grown past the snapshot, the worker writes a new
// snapshot. Whoever reads the store (the next run included) sees snapshot and log as one.
// Tests use a store that lives in memory only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// @brief How often the store reached the operating system (for tests and benchmarks).
struct PrefsStats {
  uint64_t writes = 0;       ///< writes of changes into the files, on the main thread
  uint64_t syncs = 0;        ///< fdatasyncs asked of the disk worker
  uint64_t compactions = 0;  ///< new snapshots asked of the disk worker
};

/// @brief The key-value preference store (main thread; one store for the whole program).
class Prefs {
 public:
  /// @brief Stores a text under `name`, replacing any value of any type. A text that is not
  /// UTF-8 is refused (logged), as the file could not hold it.
  static void SetString(std::string_view name, std::string_view value);
  /// @brief The text under `name`; `defaultValue` when absent or not a text.
  [[nodiscard]] static std::string GetString(std::string_view name,
                                             std::string_view defaultValue = {});
  /// @brief Adds `text` at the end of the text under `name`, with `separator` before it when
  /// that text is not empty; a missing or non-text value counts as empty. Costs the same however
  /// long the text already is. Refused (logged, false) when `text` is not UTF-8.
  static bool AppendString(std::string_view name, std::string_view text,
                           std::string_view separator = {});
  /// @brief The length in bytes of the text under `name`; 0 when absent or not a text.
  [[nodiscard]] static size_t GetStringLength(std::string_view name);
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
  /// @brief Every name stored, in order.
  [[nodiscard]] static std::vector<std::string> Names();
  /// @brief Removes the value under `name`, if any.
  static void DeleteKey(std::string_view name);
  /// @brief Removes every value.
  static void DeleteAll();

  /// @brief Writes the changes not yet written (one write). The engine calls it at the end of
  /// every frame; outside a frame every change is written at once.
  static void Flush();
  /// @brief Writes what is not yet written, trying again after an earlier failure; true when
  /// the files hold every change.
  static bool Save();
  /// @brief Writes everything and waits, at most `timeout`, until it is on disk (program end,
  /// tests); true when it is. Never call inside a frame.
  static bool Sync(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  /// @brief At the program's end: Sync, then the log folded into a fresh snapshot, so the
  /// snapshot file alone holds everything (for tools and earlier versions that read only it);
  /// true when it does.
  static bool Close(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  /// @brief Calls `then` on the main thread, at the end of a later frame (or in Sync), once
  /// every change made so far is on disk; in memory, at the next Flush.
  static void WhenDurable(std::function<void()> then);
  /// @brief Counts of writes so far.
  [[nodiscard]] static PrefsStats Stats();

  /// @brief Switches to a fresh, empty store that is never written anywhere (tests).
  static void UseMemory();
  /// @brief Switches to the store kept at `path` (its snapshot) and the log beside it, loading
  /// what they hold. A member or line that cannot be read is dropped alone, its name logged, and
  /// the damaged file is kept aside ("<path>.corrupt-<ticks>") for `ReadTextsKeptAside`; returns
  /// false then.
  static bool UseFile(const std::filesystem::path& path);
  /// @brief The snapshot file in use; nothing while the store lives in memory.
  [[nodiscard]] static std::optional<std::filesystem::path> FilePath();
  /// @brief The file the game keeps its preferences in: "reefscope/prefs.json" under the user's
  /// data folder ($XDG_DATA_HOME, else ~/.local/share).
  [[nodiscard]] static std::filesystem::path DefaultPath();

  /// @brief Preference files kept aside (by this run or an earlier one, also by earlier versions
  /// of the game) and not yet marked recovered, oldest first.
  [[nodiscard]] static std::vector<std::filesystem::path> FilesKeptAside();
  /// @brief The texts of a file kept aside, as far as they can be read; bytes that are not
  /// UTF-8 come back as U+FFFD.
  [[nodiscard]] static std::map<std::string, std::string> ReadTextsKeptAside(
      const std::filesystem::path& file);
  /// @brief Marks a file kept aside as recovered ("<file>.recovered"); it is kept for people.
  static bool MarkRecovered(const std::filesystem::path& file);
};

}  // namespace platform

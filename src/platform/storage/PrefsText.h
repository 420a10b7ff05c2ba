#pragma once
// What the preference files hold, as text: the snapshot (one JSON object of names and values,
// indented) and the log of changes written beside it (one JSON object per line). Reading never
// gives up on a whole file for one bad member or line: what cannot be read is dropped alone and
// named, the rest is kept.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

/// @brief Added to a damaged file's name when it is kept aside (then a number), and to a file
/// kept aside once what it held is safe again.
inline constexpr const char* ASIDE_MARK = ".corrupt-";
inline constexpr const char* RECOVERED_MARK = ".recovered";

/// @brief A stored value: a text, a whole number or a decimal.
using PrefValue = std::variant<std::string, int, float>;
/// @brief Every stored value by name.
using PrefValues = std::map<std::string, PrefValue, std::less<>>;

/// @brief A member or line that could not be read, and why.
struct PrefProblem {
  std::string name;  ///< the member's name as far as it could be read (UTF-8, shortened)
  std::string why;
};

/// @brief What reading a snapshot found.
struct SnapshotRead {
  PrefValues values;
  std::vector<PrefProblem> dropped;   ///< members left out, each named
  std::optional<std::string> damage;  ///< set when the text is not one whole object
};

/// @brief Reads a snapshot member by member. With `salvageTexts`, a text member holding bytes
/// that are not UTF-8 is kept with each such byte replaced by U+FFFD instead of dropped.
[[nodiscard]] SnapshotRead ReadSnapshot(std::string_view text, bool salvageTexts = false);
/// @brief The snapshot text of `values`: an indented JSON object.
[[nodiscard]] std::string WriteSnapshot(const PrefValues& values);

/// @brief One change to the store.
struct PrefChange {
  enum class Kind { Set, Delete, DeleteAll, Append };
  Kind kind = Kind::Set;
  std::string name;
  PrefValue value;        ///< Set: the new value; Append: the text added
  std::string separator;  ///< Append: put before the text when the old text is not empty
  uint64_t at = 0;        ///< Append: the length of the text it was added to
};

/// @brief The log line of `change`, ending in a line break.
[[nodiscard]] std::string ChangeLine(const PrefChange& change);
/// @brief Reads one log line (without its line break); the reason when it cannot be read.
[[nodiscard]] std::optional<PrefChange> ReadChangeLine(std::string_view line, std::string* why);
/// @brief Applies `change` to `values`. An append whose length says it is already in the text
/// (a log replayed over a snapshot written after it) changes nothing.
void ApplyChange(PrefValues& values, const PrefChange& change);
/// @brief Replays every readable line of `log` onto `values`; problems are passed to `onProblem`
/// with the line's number and text. A last line without its line break was cut off and is
/// left out too.
void ReplayLog(
    std::string_view log, PrefValues& values,
    const std::function<void(size_t line, std::string_view text, const std::string&)>& onProblem);

/// @brief `text` with every byte that is not UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string ReplaceInvalidUtf8(std::string_view text);
/// @brief True when `text` is UTF-8 throughout.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

}  // namespace platform

#pragma once
// Where the game's content (scenes, data assets, settings, the demo class) is: the folder the
// command line names, else the REEFSCOPE_CONTENT variable, else "../share/reefscope" beside the
// installed program, and last the source folder, for a program run from its own build folder
// (`make run` in a checkout). A program copied or installed elsewhere never reaches into the
// source folder, so a missing content folder shows up where the program is, not later.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// @brief One place the content folder was looked for.
struct ContentPlace {
  std::string path;     ///< the folder, absolute
  std::string how;      ///< why it was a candidate: "--content", "REEFSCOPE_CONTENT", ...
  std::string problem;  ///< empty when it is the content folder, else what is wrong with it
};

/// @brief What looking for the content folder found.
struct ContentSearch {
  std::optional<ContentPlace> found;  ///< the content folder; none when no place was fit
  std::vector<ContentPlace> looked;   ///< every place looked at, in order
  /// @brief The one error for a search that found nothing, naming every place it looked.
  [[nodiscard]] std::string Error() const;
};

/// @brief Looks for the content folder. `given` (the command line) and then `variable` (the
/// environment's REEFSCOPE_CONTENT), when not empty, are the only place looked at: a folder
/// named on purpose is never quietly replaced by another. Otherwise the folder beside
/// `program` and then, when `program` runs from the build folder, the source folder's.
/// A place counts when it holds a "scenes" folder.
[[nodiscard]] ContentSearch FindContentFolder(const std::string& given, const char* variable,
                                              const std::filesystem::path& program);
/// @brief The same for this process: its REEFSCOPE_CONTENT variable and its own program file.
[[nodiscard]] ContentSearch FindContentFolder(const std::string& given);

}  // namespace platform

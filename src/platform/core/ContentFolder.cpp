/*
 * Picks the folder the program reads its content from by testing candidates in order and taking
 * the first one without a problem. A folder named by the caller, or else by the variable, shuts
 * out the other candidates, so a wrong name ends as a failed search. Rejected places stay in the
 * list with their reason, which the error text prints.
 */
#include "platform/core/ContentFolder.h"

#include <cstdlib>

namespace platform {
namespace {

namespace fs = std::filesystem;

ContentPlace Examine(const fs::path& folder, std::string how) {
  std::error_code ec;
  ContentPlace place{fs::weakly_canonical(fs::absolute(folder, ec), ec).string(), std::move(how),
                     ""};
  // Filesystem failures go to ec instead of being thrown and can leave the path empty; the folder
  // as given is then kept, so the error can still name it.
  if (place.path.empty()) place.path = folder.string();
  if (!fs::is_directory(place.path, ec))
    place.problem = "not there";
  else if (!fs::is_directory(fs::path(place.path) / "scenes", ec))
    place.problem = "holds no scenes folder";
  return place;
}

// False as well when the folders cannot be compared, for example because neither exists.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

std::string ContentSearch::Error() const {
  std::string text = "found no content folder (the game's scenes, data and settings). Looked in:\n";
  for (const ContentPlace& p : looked)
    text += "  " + p.path + " (" + p.how + "): " + (p.problem.empty() ? "fit" : p.problem) + "\n";
  text += "Name the folder with --content DIR or the REEFSCOPE_CONTENT variable.\n";
  return text;
}

ContentSearch FindContentFolder(const std::string& given, const char* variable,
                                const fs::path& program) {
  ContentSearch search;
  if (!given.empty())
    search.looked.push_back(Examine(given, "--content"));
  else if (variable && *variable)
    search.looked.push_back(Examine(variable, "REEFSCOPE_CONTENT"));
  else {
    const fs::path bin = program.parent_path();
    search.looked.push_back(Examine(bin / ".." / "share" / "reefscope", "beside the program"));
    if (SameFolder(bin, REEFSCOPE_BINARY_DIR))
      search.looked.push_back(
          Examine(fs::path(REEFSCOPE_SOURCE_DIR) / "content", "the source folder of this build"));
  }
  for (const ContentPlace& p : search.looked) {
    if (!p.problem.empty()) continue;
    search.found = p;
    break;
  }
  return search;
}

ContentSearch FindContentFolder(const std::string& given) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return FindContentFolder(given, std::getenv("REEFSCOPE_CONTENT"), self);
}

}  // namespace platform

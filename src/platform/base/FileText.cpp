/*
 * Reads a file's bytes in binary mode, so line ends stay untranslated; an empty file gives empty
 * text, not nullopt.
 */
#include "platform/base/FileText.h"

#include <fstream>
#include <sstream>

namespace platform {

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

}  // namespace platform

#pragma once
// A whole file read at once: scenes, templates, settings and the stored preference files are
// all read this way before they are parsed.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

/// @brief Every byte of the file at `path`; nothing when it cannot be opened or read through.
[[nodiscard]] std::optional<std::string> ReadFileText(const std::filesystem::path& path);

}  // namespace platform

#pragma once
// Seed files: classes and their members to add at start, in JSON:
//   {"classes": [{"code": "REEF5", "title": "...", "course_id": "...", "region": "INDO-PACIFIC",
//     "access": {"vrhunt": true, "vrdive": true, "vrboat": false, "vrsites": false},
//     "teachers": [{"first_name": "...", "last_name": "..."}], "students": [...]}]}
// Only "code" and "title" are required.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Records.h"

namespace server {

/// @brief The classes of a seed file's text; none, with `error` naming the class and field,
/// when the text is not a valid seed.
[[nodiscard]] std::optional<std::vector<NewClass>> ParseSeed(std::string_view text,
                                                             std::string* error);
/// @brief The classes of the seed file at `path`; none, with `error` naming the file.
[[nodiscard]] std::optional<std::vector<NewClass>> ReadSeedFile(const std::string& path,
                                                                std::string* error);

}  // namespace server

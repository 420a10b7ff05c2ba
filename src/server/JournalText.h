#pragma once
// A student's reports told in plain words, as the teacher and the end of a game run show them.

#include <string>
#include <string_view>
#include <vector>

#include "server/Records.h"

namespace server {

/// @brief The food-pyramid level's name: 1 "Producer" up to 4 "Tertiary Consumer".
[[nodiscard]] std::string PyramidLevelName(std::string_view level);
/// @brief The activity a scene id names ("vrdive" or "Tag" give "Tag"); other ids as sent.
[[nodiscard]] std::string ActivityOfScene(std::string_view sceneId);
/// @brief One report as a journal line, for example "Tagged Clownfish, Primary Consumer, at
/// (1.0, 2.0, 3.0)".
[[nodiscard]] JournalEntry DescribeReport(const StoredReport& report);
/// @brief The entries as text: a heading line, then one line per entry with its date and time.
[[nodiscard]] std::string FormatJournal(std::string_view heading,
                                        const std::vector<JournalEntry>& entries);

}  // namespace server

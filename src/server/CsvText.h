#pragma once
// Class lists in and journals out as CSV, the way spreadsheet programs write and read it:
// quoted fields, commas or semicolons, UTF-8 with or without a byte-order mark.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Records.h"

namespace server {

/// @brief The rows of `text`; fields are separated by the first of ",", ";" or a tab found in
/// the first row. None, with `error`, for text that is not UTF-8 or has an unclosed quote.
[[nodiscard]] std::optional<std::vector<std::vector<std::string>>> ParseCsv(std::string_view text,
                                                                            std::string* error);
/// @brief The members of a class list: the heading row names the columns ("First name" and
/// "Last name", or "Name"; "Role" may say "teacher"), then one member a row; blank rows are
/// skipped. None, with `error` naming the row, when the list cannot be read.
[[nodiscard]] std::optional<std::vector<std::pair<MemberRole, NewMember>>> ReadClassList(
    std::string_view text, std::string* error);
/// @brief One CSV field: quoted when it must be, and with a leading "'" when a spreadsheet would
/// take it for a formula (a journal holds what students' devices sent).
[[nodiscard]] std::string CsvField(std::string_view value);
/// @brief One CSV line (ending in CR LF) of `fields`.
[[nodiscard]] std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace server

#pragma once
// A class's roster from a CSV class list and its journal out as CSV, shared by the teacher page
// and the command line.

#include <optional>
#include <string>
#include <string_view>

#include "server/ClassroomStore.h"
#include "server/ReportLog.h"

namespace server {

/// @brief What an import did.
struct ImportResult {
  int added = 0;
  int skipped = 0;  ///< already on the roster with the same name and role
};

/// @brief Adds the members of the class list `csv` to class `info`; none, with `error`, when
/// the list cannot be read (then nothing is added) or the database failed part way.
[[nodiscard]] std::optional<ImportResult> ImportClassList(ClassroomStore& store,
                                                          const ClassInfo& info,
                                                          std::string_view csv, std::string* error);
/// @brief The whole journal of class `info`, one row per report, as UTF-8 CSV.
[[nodiscard]] std::string ClassJournalCsv(ClassroomStore& store, ReportLog& reports,
                                          const ClassInfo& info);

}  // namespace server

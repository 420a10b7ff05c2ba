#pragma once
// The journal side of the database: every report recorded once, in the order it happened.

#include <string>
#include <vector>

#include "server/Database.h"
#include "server/Records.h"
#include "server/ReportRules.h"

namespace server {

/// @brief What recording a report did.
enum class RecordResult {
  Recorded,         ///< a new journal entry (and, for a completion, the activity marked done)
  AlreadyRecorded,  ///< a copy of this report was recorded before; nothing changed
  Failed,           ///< the database failed; nothing changed
};

/// @brief Records reports and reads them back. Non-owning user of `Database`; every operation
/// takes the database's lock itself, so it is safe from any thread.
class ReportLog {
 public:
  /// @brief Works on `db`, which must outlive the log.
  explicit ReportLog(Database& db) : db_(db) {}

  /// @brief Creates the table when it is absent (after the roster tables).
  bool CreateSchema(std::string* error);
  /// @brief Records `report` for the progress record `studentId` in one transaction: the entry,
  /// and for a completion the activity's done flag. `arrivalTicks` dates reports without a time.
  RecordResult Record(int64_t studentId, const ValidReport& report, bool viaBacklog,
                      int64_t arrivalTicks);
  /// @brief The student's reports in the order they happened (ties: the order they arrived).
  [[nodiscard]] std::vector<StoredReport> Reports(int64_t studentId);
  /// @brief The student's reports as journal lines, in the order they happened.
  [[nodiscard]] std::vector<JournalEntry> Journal(int64_t studentId);
  /// @brief The number of reports recorded for the student.
  [[nodiscard]] int64_t CountFor(int64_t studentId);
  /// @brief The number of reports recorded for all students.
  [[nodiscard]] int64_t Count();

 private:
  Database& db_;
};

}  // namespace server

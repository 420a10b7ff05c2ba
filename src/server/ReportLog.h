#pragma once
// The journal side of the database: every report recorded once, in the order it happened.

#include <string>
#include <vector>

#include "server/Database.h"
#include "server/Records.h"
#include "server/ReportRules.h"
#include "server/ReportWriter.h"

namespace server {

/// @brief Records reports and reads them back. Non-owning user of `Database`; every operation
/// takes the database's lock itself, so it is safe from any thread.
class ReportLog {
 public:
  /// @brief Works on `db`, which must outlive the log.
  explicit ReportLog(Database& db) : db_(db), writer_(db) {}

  /// @brief Creates the table when it is absent (after the roster tables) and starts writing.
  bool CreateSchema(std::string* error);
  /// @brief Commits what is being written and stops writing (before the database closes).
  void StopWriting() { writer_.Stop(); }
  /// @brief Records `report` for the progress record `studentId` as one step of a group
  /// commit: the entry, and for a completion the activity's done flag; returns once durable.
  /// `arrivalTicks` dates reports without a time.
  RecordResult Record(int64_t studentId, const ValidReport& report, bool viaBacklog,
                      int64_t arrivalTicks);
  /// @brief The student's reports in the order they happened (ties: the order they arrived).
  [[nodiscard]] std::vector<StoredReport> Reports(int64_t studentId);
  /// @brief The student's reports without their fields (kind, scene, times, how they came), in
  /// the order they happened: enough for the class grid, and cheap.
  [[nodiscard]] std::vector<StoredReport> Outline(int64_t studentId);
  /// @brief The student's reports as journal lines, in the order they happened.
  [[nodiscard]] std::vector<JournalEntry> Journal(int64_t studentId);
  /// @brief The number of reports recorded for the student.
  [[nodiscard]] int64_t CountFor(int64_t studentId);
  /// @brief The number of reports recorded for all students.
  [[nodiscard]] int64_t Count();
  /// @brief The number of reports of class `classId` that arrived from devices' backlogs.
  [[nodiscard]] int64_t LateCount(int64_t classId);

 private:
  Database& db_;
  ReportWriter writer_;
};

}  // namespace server

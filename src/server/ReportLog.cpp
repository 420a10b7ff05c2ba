/*
 * Keeps students' reports in one database table and reads them back in the order they happened.
 * Writing is handed to writer_, while each query here holds the database lock until its function
 * returns. CreateSchema comes first, since it makes the table and starts the writer. Reports loads
 * the full records that Journal puts into words; Outline is a lighter read.
 */
#include "server/ReportLog.h"

#include <array>
#include <nlohmann/json.hpp>

#include "server/JournalText.h"

namespace server {
namespace {

// The UNIQUE report_key makes the database refuse a second row with the same key. The index
// follows the WHERE and ORDER BY of the reads below, so one student's rows can be found already
// sorted. An existing table is left as it is, so a column added here would not reach it.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reports(
  id INTEGER PRIMARY KEY,
  student_id INTEGER NOT NULL REFERENCES students(id),
  kind TEXT NOT NULL,
  scene_id TEXT NOT NULL,
  event_ticks INTEGER NOT NULL,
  arrival_ticks INTEGER NOT NULL,
  fields TEXT NOT NULL,
  via_backlog INTEGER NOT NULL,
  report_key TEXT NOT NULL UNIQUE);
CREATE INDEX IF NOT EXISTS reports_by_student ON reports(student_id, event_ticks, id);
)sql";

Fields FieldsFromJson(const std::string& text) {
  Fields fields;
  // The last argument turns exceptions off: broken text gives a discarded value, which is no
  // array, so the result is an empty list.
  nlohmann::json pairs = nlohmann::json::parse(text, nullptr, false);
  if (!pairs.is_array()) return fields;
  for (const auto& pair : pairs) {
    // Fields are stored as pairs, such as [["site","A"],["diveId","7"]], which keeps their order
    // and repeated names. An element of another shape is skipped and the rest still count.
    if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
      fields.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
  }
  return fields;
}

}  // namespace

bool ReportLog::CreateSchema(std::string* error) {
  {
    // The inner block gives the lock back before writer_.Start runs.
    auto use = db_.Lock();
    if (!use->Exec(kSchema, error)) return false;
  }
  return writer_.Start(error);
}

RecordResult ReportLog::Record(int64_t studentId, const ValidReport& report, bool viaBacklog,
                               int64_t arrivalTicks) {
  return writer_.Record(studentId, report, viaBacklog, arrivalTicks);
}

std::vector<StoredReport> ReportLog::Reports(int64_t studentId) {
  auto use = db_.Lock();
  Statement query = use->Prepare(
      "SELECT id, kind, scene_id, event_ticks, fields, via_backlog, arrival_ticks FROM reports "
      "WHERE student_id = ?1 ORDER BY event_ticks, id");
  query.Bind(1, studentId);
  std::vector<StoredReport> reports;
  while (query.Next()) {
    std::optional<ReportKind> kind = ReportKindFromName(query.Text(1));
    // A row of unknown kind is left out here, but Count and CountFor still include it.
    if (!kind) continue;
    StoredReport report;
    report.id = query.Int(0);
    report.kind = *kind;
    report.sceneId = query.Text(2);
    report.ticks = query.Int(3);
    report.fields = FieldsFromJson(query.Text(4));
    report.viaBacklog = query.Int(5) != 0;
    report.arrivalTicks = query.Int(6);
    reports.push_back(std::move(report));
  }
  return reports;
}

std::vector<StoredReport> ReportLog::Outline(int64_t studentId) {
  auto use = db_.Lock();
  // The id breaks ties between equal ticks, as in Reports. It is not selected, so in these records
  // id stays 0 and the fields stay empty; DescribeReport needs those from Reports.
  Statement query = use->Prepare(
      "SELECT kind, scene_id, event_ticks, arrival_ticks, via_backlog FROM reports "
      "WHERE student_id = ?1 ORDER BY event_ticks, id");
  query.Bind(1, studentId);
  std::vector<StoredReport> reports;
  while (query.Next()) {
    std::optional<ReportKind> kind = ReportKindFromName(query.Text(0));
    if (!kind) continue;
    StoredReport report;
    report.kind = *kind;
    report.sceneId = query.Text(1);
    report.ticks = query.Int(2);
    report.arrivalTicks = query.Int(3);
    report.viaBacklog = query.Int(4) != 0;
    reports.push_back(std::move(report));
  }
  return reports;
}

std::vector<JournalEntry> ReportLog::Journal(int64_t studentId) {
  std::vector<JournalEntry> entries;
  // Reports has released the lock by the time it returns, so the wording is done without holding
  // up the database.
  for (const StoredReport& report : Reports(studentId)) entries.push_back(DescribeReport(report));
  return entries;
}

int64_t ReportLog::CountFor(int64_t studentId) {
  auto use = db_.Lock();
  Statement query = use->Prepare("SELECT COUNT(*) FROM reports WHERE student_id = ?1");
  query.Bind(1, studentId);
  return query.Next() ? query.Int(0) : 0;
}

int64_t ReportLog::LateCount(int64_t classId) {
  auto use = db_.Lock();
  Statement query = use->Prepare(
      "SELECT COUNT(*) FROM reports r JOIN students s ON s.id = r.student_id "
      "WHERE s.class_id = ?1 AND r.via_backlog = 1");
  query.Bind(1, classId);
  return query.Next() ? query.Int(0) : 0;
}

int64_t ReportLog::Count() {
  auto use = db_.Lock();
  Statement query = use->Prepare("SELECT COUNT(*) FROM reports");
  return query.Next() ? query.Int(0) : 0;
}

}  // namespace server

#include "server/ReportLog.h"

#include <array>
#include <nlohmann/json.hpp>

#include "server/JournalText.h"

namespace server {
namespace {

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

constexpr std::array<std::string_view, 4> kDoneColumns{"hunt_done", "tag_done", "boat_done",
                                                       "sites_done"};

std::string FieldsToJson(const Fields& fields) {
  nlohmann::json pairs = nlohmann::json::array();
  for (const auto& [name, value] : fields) pairs.push_back({name, value});
  return pairs.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Fields FieldsFromJson(const std::string& text) {
  Fields fields;
  nlohmann::json pairs = nlohmann::json::parse(text, nullptr, false);
  if (!pairs.is_array()) return fields;
  for (const auto& pair : pairs) {
    if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
      fields.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
  }
  return fields;
}

}  // namespace

bool ReportLog::CreateSchema(std::string* error) {
  auto lock = db_.Lock();
  return db_.Exec(kSchema, error);
}

RecordResult ReportLog::Record(int64_t studentId, const ValidReport& report, bool viaBacklog,
                               int64_t arrivalTicks) {
  auto lock = db_.Lock();
  Transaction transaction(db_);
  if (!transaction.Began()) return RecordResult::Failed;
  Statement insert = db_.Prepare(
      "INSERT OR IGNORE INTO reports(student_id, kind, scene_id, event_ticks, arrival_ticks, "
      "fields, via_backlog, report_key) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  insert.Bind(1, studentId)
      .Bind(2, ReportKindName(report.kind))
      .Bind(3, report.sceneId)
      .Bind(4, report.ticks.value_or(arrivalTicks))
      .Bind(5, arrivalTicks)
      .Bind(6, FieldsToJson(report.fields))
      .Bind(7, int64_t{viaBacklog ? 1 : 0})
      .Bind(8, report.key);
  if (!insert.Run()) return RecordResult::Failed;
  if (db_.Changes() == 0) return RecordResult::AlreadyRecorded;
  if (report.completes) {
    std::string column(kDoneColumns[static_cast<size_t>(*report.completes)]);
    Statement mark =
        db_.Prepare("UPDATE students SET " + column +
                    " = 1, revision = revision + 1 WHERE id = ?1 AND " + column + " = 0");
    mark.Bind(1, studentId);
    if (!mark.Run()) return RecordResult::Failed;
  }
  return transaction.Commit() ? RecordResult::Recorded : RecordResult::Failed;
}

std::vector<StoredReport> ReportLog::Reports(int64_t studentId) {
  auto lock = db_.Lock();
  Statement query = db_.Prepare(
      "SELECT id, kind, scene_id, event_ticks, fields, via_backlog, arrival_ticks FROM reports "
      "WHERE student_id = ?1 ORDER BY event_ticks, id");
  query.Bind(1, studentId);
  std::vector<StoredReport> reports;
  while (query.Next()) {
    std::optional<ReportKind> kind = ReportKindFromName(query.Text(1));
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

std::vector<JournalEntry> ReportLog::Journal(int64_t studentId) {
  std::vector<JournalEntry> entries;
  for (const StoredReport& report : Reports(studentId)) entries.push_back(DescribeReport(report));
  return entries;
}

int64_t ReportLog::CountFor(int64_t studentId) {
  auto lock = db_.Lock();
  Statement query = db_.Prepare("SELECT COUNT(*) FROM reports WHERE student_id = ?1");
  query.Bind(1, studentId);
  return query.Next() ? query.Int(0) : 0;
}

int64_t ReportLog::Count() {
  auto lock = db_.Lock();
  Statement query = db_.Prepare("SELECT COUNT(*) FROM reports");
  return query.Next() ? query.Int(0) : 0;
}

}  // namespace server

#include "server/ReportWriter.h"

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>

namespace server {
namespace {

// Commits between copies of the log into the database while reports keep coming.
constexpr size_t kCheckpointAfter = 2000;
constexpr std::chrono::seconds kQuiet{1};

constexpr std::array<std::string_view, 4> kMarkDone{
    "UPDATE students SET hunt_done = 1, revision = revision + 1 WHERE id = ?1 AND hunt_done = 0",
    "UPDATE students SET tag_done = 1, revision = revision + 1 WHERE id = ?1 AND tag_done = 0",
    "UPDATE students SET boat_done = 1, revision = revision + 1 WHERE id = ?1 AND boat_done = 0",
    "UPDATE students SET sites_done = 1, revision = revision + 1 WHERE id = ?1 AND "
    "sites_done = 0"};

std::string FieldsToJson(const Fields& fields) {
  nlohmann::json pairs = nlohmann::json::array();
  for (const auto& [name, value] : fields) pairs.push_back({name, value});
  return pairs.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ReportWriter::~ReportWriter() {
  Stop();
}

bool ReportWriter::Start(std::string* error) {
  if (thread_.joinable()) return true;
  connection_ = db_.OpenConnection(error);
  if (!connection_) return false;
  // Copying the log into the database is left for quiet moments (below), so that it never
  // lengthens the commit a waiting class's reports are in.
  connection_->CheckpointByHand();
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void ReportWriter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  arrived_.notify_all();
  if (thread_.joinable()) thread_.join();
  connection_.reset();
}

RecordResult ReportWriter::Record(int64_t studentId, const ValidReport& report, bool viaBacklog,
                                  int64_t arrivalTicks) {
  std::future<RecordResult> result;
  std::string fieldsJson = FieldsToJson(report.fields);
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || !thread_.joinable()) return RecordResult::Failed;
    queue_.push_back({studentId, &report, viaBacklog, arrivalTicks, std::move(fieldsJson), {}});
    result = queue_.back().done.get_future();
  }
  arrived_.notify_one();
  return result.get();
}

void ReportWriter::Run() {
  std::vector<Pending> group;
  size_t sinceCheckpoint = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      auto ready = [this] { return stopping_ || !queue_.empty(); };
      // A second without reports is a good moment to copy the log over into the database.
      if (sinceCheckpoint > 0 && !arrived_.wait_for(lock, kQuiet, ready)) {
        lock.unlock();
        connection_->Checkpoint();
        sinceCheckpoint = 0;
        continue;
      }
      arrived_.wait(lock, ready);
      if (queue_.empty()) break;  // stopping, and everything asked for is written
      group.swap(queue_);
    }
    Commit(group);
    group.clear();
    // A log that has grown long is copied anyway, so it never grows without bound under a
    // load that never pauses.
    if (++sinceCheckpoint >= kCheckpointAfter) {
      connection_->Checkpoint();
      sinceCheckpoint = 0;
    }
  }
  connection_->Checkpoint();
}

void ReportWriter::Commit(std::vector<Pending>& group) {
  std::vector<RecordResult> results(group.size(), RecordResult::Failed);
  Transaction transaction(*connection_);
  if (transaction.Began()) {
    bool whole = true;
    for (size_t i = 0; i < group.size() && whole; ++i) {
      // A failure costs only its own report. A report written in one statement is undone by
      // the database itself when that statement fails; a completion (the entry, then the mark)
      // is a step of its own, so that a failure undoes both.
      const bool twoStatements = group[i].report->completes.has_value();
      if (twoStatements) connection_->Prepare("SAVEPOINT report").Run();
      results[i] = Write(group[i]);
      if (twoStatements) {
        if (results[i] == RecordResult::Failed) connection_->Prepare("ROLLBACK TO report").Run();
        connection_->Prepare("RELEASE report").Run();
      }
      // Some failures (a full disk, a damaged file) end the whole transaction.
      whole = connection_->InTransaction();
    }
    if (!whole || !transaction.Commit()) results.assign(group.size(), RecordResult::Failed);
  }
  // Answered only now: every report of the group is on disk, or none is.
  for (size_t i = 0; i < group.size(); ++i) group[i].done.set_value(results[i]);
}

RecordResult ReportWriter::Write(const Pending& pending) {
  const ValidReport& report = *pending.report;
  Statement insert = connection_->Prepare(
      "INSERT OR IGNORE INTO reports(student_id, kind, scene_id, event_ticks, arrival_ticks, "
      "fields, via_backlog, report_key) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  insert.Bind(1, pending.studentId)
      .Bind(2, ReportKindName(report.kind))
      .Bind(3, report.sceneId)
      .Bind(4, report.ticks.value_or(pending.arrivalTicks))
      .Bind(5, pending.arrivalTicks)
      .Bind(6, pending.fieldsJson)
      .Bind(7, int64_t{pending.viaBacklog ? 1 : 0})
      .Bind(8, report.key);
  if (!insert.Run()) return RecordResult::Failed;
  if (connection_->Changes() == 0) return RecordResult::AlreadyRecorded;
  if (report.completes) {
    Statement mark = connection_->Prepare(kMarkDone[static_cast<size_t>(*report.completes)]);
    mark.Bind(1, pending.studentId);
    if (!mark.Run()) return RecordResult::Failed;
  }
  return RecordResult::Recorded;
}

}  // namespace server

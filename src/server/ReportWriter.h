#pragma once
// Reports reach the disk in groups: one thread commits whatever has arrived while the last
// commit was being made, then tells every request of that group how its report went. Each
// report is its own step within the group (one failing costs only itself), and a request is
// answered only once its group is durably committed, so many reports share one flush to disk
// without one being acknowledged early.

#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/Database.h"
#include "server/ReportRules.h"

namespace server {

/// @brief What recording a report did.
enum class RecordResult {
  Recorded,         ///< a new journal entry (and, for a completion, the activity marked done)
  AlreadyRecorded,  ///< a copy of this report was recorded before; nothing changed
  Failed,           ///< the database failed; nothing changed
};

/// @brief The writing thread and its own connection; owns both.
class ReportWriter {
 public:
  /// @brief A writer for `db`, which must outlive it; not running yet.
  explicit ReportWriter(Database& db) : db_(db) {}
  /// @brief Stops.
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  /// @brief Opens the writer's connection and starts its thread.
  bool Start(std::string* error);
  /// @brief Commits what is queued, then joins the thread.
  void Stop();
  /// @brief Records `report` for the progress record `studentId` and returns once it is
  /// committed (or failed). `arrivalTicks` dates reports without a time of their own.
  RecordResult Record(int64_t studentId, const ValidReport& report, bool viaBacklog,
                      int64_t arrivalTicks);

 private:
  struct Pending {
    int64_t studentId;
    const ValidReport* report;
    bool viaBacklog;
    int64_t arrivalTicks;
    std::string fieldsJson;  // made by the caller: the writer's thread is the one all wait for
    std::promise<RecordResult> done;
  };
  void Run();
  void Commit(std::vector<Pending>& group);
  RecordResult Write(const Pending& pending);

  Database& db_;
  std::unique_ptr<Connection> connection_;
  std::mutex mutex_;  // guards queue_ and stopping_
  std::condition_variable arrived_;
  std::vector<Pending> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server

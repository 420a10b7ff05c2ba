#pragma once
// The teacher dashboard's web API under "/api": progress answers, the game's reports, and the
// replay of its backlog of undelivered reports.

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "server/ClassroomStore.h"
#include "server/HttpHelpers.h"
#include "server/LiveEvents.h"
#include "server/ReportLog.h"
#include "server/ReportRules.h"

namespace server {

/// @brief What applying one report did: status 200 when it is in the journal (now or before).
struct ReportOutcome {
  int status = 200;
  bool recorded = false;  ///< false for a copy of a report recorded before
  std::string error;      ///< set when `status` is 400 or more
};

/// @brief Serves "/api/...". Non-owning: the store, log and live list must outlive it.
class DashboardApi {
 public:
  /// @brief Answers from `store` and records into `reports`, telling `live` of each new entry;
  /// refusals go to `log`.
  DashboardApi(ClassroomStore& store, ReportLog& reports, LiveEvents& live, LogFunction log);

  /// @brief Adds every "/api" route to `http`.
  void Register(httplib::Server& http);
  /// @brief Applies one report as if it had arrived on its own.
  ReportOutcome Apply(const ReportRequest& request, bool viaBacklog);
  /// @brief The progress answer for one record: "lastData", and "data" unless `check` equals
  /// the current "lastData". The hunt is always open (the game never gates it).
  [[nodiscard]] static nlohmann::ordered_json ProgressAnswer(const ClassInfo& classInfo,
                                                             const ProgressInfo& progress,
                                                             std::string_view check);

 private:
  void HandleProgress(const httplib::Request& request, httplib::Response& response);
  void HandleReport(const std::string& path, const httplib::Request& request,
                    httplib::Response& response);
  void HandleBacklog(const httplib::Request& request, httplib::Response& response);
  void Refuse(httplib::Response& response, int status, const std::string& what,
              const std::string& message);

  ClassroomStore& store_;
  ReportLog& reports_;
  LiveEvents& live_;
  LogFunction log_;
};

}  // namespace server

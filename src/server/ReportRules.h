#pragma once
// The dashboard's report paths: which method and fields each takes, how its values are checked,
// and the key that makes a report count once however often it arrives.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Records.h"

namespace server {

/// @brief A report as it arrived: method, path below "/api", and its named fields.
struct ReportRequest {
  std::string method;  ///< "POST" for a form, "PUT" for an update
  std::string path;    ///< for example "/taggedOrganism"
  Fields fields;
};

/// @brief A report that passed every check, ready to record.
struct ValidReport {
  ReportKind kind = ReportKind::InitDive;
  std::string uuid;
  std::string courseId;  ///< empty for completions, which carry none
  std::string sceneId;
  std::optional<int64_t> ticks;       ///< the game's time of the event; none for completions
  std::optional<Activity> completes;  ///< the activity a completion marks done
  Fields fields;                      ///< the report's own fields, in the game's order
  std::string key;                    ///< the same for every copy of the same report
};

/// @brief Why a report was refused: an HTTP status of 400 or more and a plain message.
struct ReportError {
  int status = 400;
  std::string message;
};

/// @brief Whether `path` (below "/api") is one of the report paths.
[[nodiscard]] bool IsReportPath(std::string_view path) noexcept;
/// @brief The methods `path` takes, for example {"POST", "PUT"} for "/vrStartDive".
[[nodiscard]] std::vector<std::string> ReportMethods(std::string_view path);
/// @brief Every report path, for example "/vrStartDive".
[[nodiscard]] std::vector<std::string> ReportPaths();

/// @brief Checks `request` against its path's rules: the report, or why it is refused (404 for
/// an unknown path, 405 for a method the path does not take, 400 for missing or bad fields).
[[nodiscard]] std::optional<ValidReport> CheckReport(const ReportRequest& request,
                                                     ReportError* error);

}  // namespace server

/*
 * Answers the dashboard's HTTP requests and turns each failure into a logged JSON refusal.
 * Register ties the routes to three handlers, which read the form fields first. Progress requests
 * are resolved from course to member to progress record, then formatted by ProgressAnswer. Single
 * reports and backlog entries both go through Apply, so they meet the same checks and differ only
 * in the `viaBacklog` flag. Apply validates, checks membership, records, and then publishes a live
 * event for a new entry; its status tells the handlers what to answer.
 */
#include "server/DashboardApi.h"

#include <algorithm>

#include "server/Backlog.h"
#include "server/Text.h"
#include "server/Ticks.h"

namespace server {
namespace {

using nlohmann::ordered_json;

// Caps the error list in a backlog answer, not the work: entries past the twentieth error are
// still applied and counted.
constexpr size_t kMaxListedErrors = 20;

// Registering the five methods lets a wrong one reach RefuseOtherMethods and get a 405 that names
// the right ones, where the HTTP library would otherwise answer 404.
void RegisterAllMethods(httplib::Server& http, const std::string& pattern,
                        const httplib::Server::Handler& handler) {
  http.Get(pattern, handler);
  http.Post(pattern, handler);
  http.Put(pattern, handler);
  http.Patch(pattern, handler);
  http.Delete(pattern, handler);
}

// True means the refusal has already been written, so the caller must return at once. For allowed
// methods POST and PUT, a GET gets status 405 and the header "Allow: POST, PUT".
bool RefuseOtherMethods(const httplib::Request& request, httplib::Response& response,
                        const std::vector<std::string>& allowed) {
  if (std::find(allowed.begin(), allowed.end(), request.method) != allowed.end()) return false;
  std::string list;
  for (const std::string& method : allowed) list += (list.empty() ? "" : ", ") + method;
  response.set_header("Allow", list);
  ReplyError(response, 405, request.method + " is not taken here (use " + list + ")");
  return true;
}

}  // namespace

DashboardApi::DashboardApi(ClassroomStore& store, ReportLog& reports, LiveEvents& live,
                           LogFunction log)
    : store_(store), reports_(reports), live_(live), log_(std::move(log)) {}

// The handlers capture `this`, so this object must stay alive and in place for as long as `http`
// can serve requests.
void DashboardApi::Register(httplib::Server& http) {
  RegisterAllMethods(http, "/api/findUserProgress",
                     [this](const httplib::Request& request, httplib::Response& response) {
                       if (RefuseOtherMethods(request, response, {"POST"})) return;
                       HandleProgress(request, response);
                     });
  RegisterAllMethods(http, "/api/backlogPoster",
                     [this](const httplib::Request& request, httplib::Response& response) {
                       if (RefuseOtherMethods(request, response, {"POST"})) return;
                       HandleBacklog(request, response);
                     });
  for (const std::string& path : ReportPaths()) {
    RegisterAllMethods(http, "/api" + path,
                       [this, path](const httplib::Request& request, httplib::Response& response) {
                         if (RefuseOtherMethods(request, response, ReportMethods(path))) return;
                         HandleReport(path, request, response);
                       });
  }
}

// The log line and the reply carry the same message, so a client's complaint can be matched to the
// log. `log_` may be an empty function, and calling one would throw.
void DashboardApi::Refuse(httplib::Response& response, int status, const std::string& what,
                          const std::string& message) {
  if (log_) log_("dashboard: refused " + what + ": " + message);
  ReplyError(response, status, message);
}

ordered_json DashboardApi::ProgressAnswer(const ClassInfo& classInfo, const ProgressInfo& progress,
                                          std::string_view check) {
  // The marker names the record and both revisions, so it moves whenever anything the answer
  // shows moves (a teacher's change or a completion), and never matches another student's.
  std::string marker = std::to_string(progress.studentId) + "-" +
                       std::to_string(classInfo.revision) + "-" + std::to_string(progress.revision);
  ordered_json answer;
  answer["lastData"] = marker;
  // For student 7 with class revision 3 and progress revision 5 the marker is "7-3-5". A client
  // that sends this back gets "lastData" alone and keeps the data it has.
  if (check == marker) return answer;
  ordered_json data;
  data["uuid"] = progress.uuid;
  data["diveSite"] = classInfo.region;
  // Both name tables are indexed like `open`, `done` and Activity, so their order must change
  // together with those.
  static constexpr const char* kAccess[] = {"vrViewHunt", "vrTagDive", "vrBoat", "vrSiteDive"};
  static constexpr const char* kDone[] = {"vrViewHuntDone", "vrTagDiveDone", "vrBoatDone",
                                          "vrSiteDiveDone"};
  for (size_t i = 0; i < 4; ++i) {
    // The hunt reads 1 whatever the class's `open` flag says; the other three follow their flag.
    data[kAccess[i]] = classInfo.open[i] || i == static_cast<size_t>(Activity::Hunt) ? 1 : 0;
  }
  for (size_t i = 0; i < 4; ++i) data[kDone[i]] = progress.done[i] ? 1 : 0;
  answer["data"] = std::move(data);
  return answer;
}

// Each lookup depends on the one before: the course gives the class, the class narrows the member
// search, and both ids select the progress record. A member of another class is therefore answered
// as unknown.
void DashboardApi::HandleProgress(const httplib::Request& request, httplib::Response& response) {
  int status = 400;
  std::string error;
  std::optional<Fields> fields = ReadFormFields(request, &status, &error);
  if (!fields) return Refuse(response, status, "a progress request", error);
  const std::string* userId = FindField(*fields, "userId");
  const std::string* courseId = FindField(*fields, "courseId");
  const std::string* check = FindField(*fields, "check");
  if (userId == nullptr || courseId == nullptr) {
    return Refuse(
        response, 400, "a progress request",
        std::string("missing field \"") + (userId == nullptr ? "userId" : "courseId") + "\"");
  }
  std::optional<ClassInfo> classInfo = store_.FindClassByCourseId(*courseId);
  if (!classInfo) {
    return Refuse(response, 404, "a progress request", "unknown course \"" + *courseId + "\"");
  }
  // A `userId` that does not parse as an id takes the same 404 path as an id nobody has.
  std::optional<int64_t> memberId = ParseId(*userId);
  std::optional<MemberInfo> member =
      memberId ? store_.FindMember(classInfo->id, *memberId) : std::nullopt;
  if (!member) {
    return Refuse(response, 404, "a progress request",
                  "no member \"" + *userId + "\" in course \"" + *courseId + "\"");
  }
  std::optional<ProgressInfo> progress = store_.OpenProgress(classInfo->id, member->id);
  // The class and member were both found by now, so a missing record is reported as a server
  // failure (500) and not as a wrong request.
  if (!progress) return Refuse(response, 500, "a progress request", "the database failed");
  ReplyJson(response, 200, ProgressAnswer(*classInfo, *progress, check ? *check : ""));
}

// The order matters: a report is validated before the store is touched, and membership is settled
// before anything is recorded. The result is status, recorded and error; a status of 500 is the
// one that tells the sender to try again.
ReportOutcome DashboardApi::Apply(const ReportRequest& request, bool viaBacklog) {
  ReportError problem;
  std::optional<ValidReport> report = CheckReport(request, &problem);
  if (!report) return {problem.status, false, problem.message};
  std::optional<ProgressInfo> progress = store_.FindProgressByUuid(report->uuid);
  // A report must come from a member of the course it names; one that does not is refused and
  // counted on that class's page, so the teacher sees a device reporting into the wrong class.
  std::optional<ClassInfo> named =
      report->courseId.empty() ? std::nullopt : store_.FindClassByCourseId(report->courseId);
  // A report without a course is accepted on its uuid alone. With one, the course must exist and
  // be the class of the progress record; a known student naming an unknown course gets 403.
  bool member = progress && (report->courseId.empty() || (named && named->id == progress->classId));
  if (!member) {
    std::string reason = progress ? "a student of another class reported into this one"
                                  : "a report came for a student who is not in this class";
    // The refusal is counted against the class the report named, not the student's own class. When
    // no known class was named there is nothing to count it on.
    if (named) store_.CountRefusal(named->id, reason, NowTicks());
    if (!progress) return {404, false, "unknown uuid \"" + report->uuid + "\""};
    return {403, false, "this student is not a member of course \"" + report->courseId + "\""};
  }
  switch (reports_.Record(progress->studentId, *report, viaBacklog, NowTicks())) {
    case RecordResult::Recorded:
      // Published only after the entry was recorded, and not for a duplicate, so a listener is not
      // told of a change that did not happen.
      live_.Publish(progress->classId, progress->memberId);
      return {200, true, ""};
    case RecordResult::AlreadyRecorded:
      return {200, false, ""};
    case RecordResult::Failed:
      break;
  }
  return {500, false, "the database failed; send the report again"};
}

void DashboardApi::HandleReport(const std::string& path, const httplib::Request& request,
                                httplib::Response& response) {
  int status = 400;
  std::string error;
  std::optional<Fields> fields = ReadFormFields(request, &status, &error);
  std::string what = request.method + " " + path;
  if (!fields) return Refuse(response, status, what, error);
  // `fields` is moved into the request and must not be read afterwards; `what` was built earlier
  // from the HTTP request.
  ReportOutcome outcome = Apply({request.method, path, std::move(*fields)}, false);
  if (outcome.status >= 400) return Refuse(response, outcome.status, what, outcome.error);
  ordered_json body;
  body["ok"] = true;
  body["recorded"] = outcome.recorded;
  // A duplicate is still a success with status 200, so a sender that missed the first answer
  // learns that the report has arrived.
  if (!outcome.recorded) body["duplicate"] = true;
  ReplyJson(response, 200, body);
}

// A missing field or text that ParseBacklog rejects refuses the whole request with 400. Once there
// are entries, the answer is a summary and single bad entries do not change its status.
void DashboardApi::HandleBacklog(const httplib::Request& request, httplib::Response& response) {
  int status = 400;
  std::string error;
  std::optional<Fields> fields = ReadFormFields(request, &status, &error);
  if (!fields) return Refuse(response, status, "a backlog", error);
  const std::string* data = FindField(*fields, "data");
  if (data == nullptr) return Refuse(response, 400, "a backlog", "missing field \"data\"");
  bool split = false;
  std::optional<std::vector<BacklogEntry>> entries = ParseBacklog(*data, &error, &split);
  if (!entries) return Refuse(response, 400, "a backlog", error);

  // Each entry stands on its own: a bad one is listed and dropped (sending it again would not
  // mend it), the good ones are kept. A database failure asks for the whole backlog again,
  // which is safe because every entry counts once.
  int recorded = 0, duplicates = 0, refused = 0;
  bool failed = false;
  ordered_json errors = ordered_json::array();
  for (size_t i = 0; i < entries->size(); ++i) {
    BacklogEntry& entry = (*entries)[i];
    // An entry that could not be parsed has no request; its parse error becomes a 400 outcome and
    // is counted like any other refusal.
    ReportOutcome outcome =
        entry.request ? Apply(*entry.request, true) : ReportOutcome{400, false, entry.error};
    // The loop goes on after a database failure, so later entries still get their chance. The
    // failed one also counts as refused below.
    if (outcome.status >= 500) failed = true;
    if (outcome.status >= 400) {
      ++refused;
      if (errors.size() < kMaxListedErrors) {
        errors.push_back({{"entry", i}, {"status", outcome.status}, {"error", outcome.error}});
      }
      if (log_) log_("dashboard: backlog entry " + std::to_string(i) + ": " + outcome.error);
    } else if (outcome.recorded) {
      ++recorded;
    } else {
      ++duplicates;
    }
  }
  ordered_json body;
  // Five entries with three new, one duplicate and one invalid give ok true, recorded 3,
  // duplicates 1, refused 1 and status 200. The three counts add up to "entries". Had the invalid
  // one been a database failure instead, ok would be false and the status 500.
  body["ok"] = !failed;
  body["entries"] = entries->size();
  body["recorded"] = recorded;
  body["duplicates"] = duplicates;
  body["refused"] = refused;
  if (split) body["split"] = true;  // the text was damaged; read entry by entry
  if (!errors.empty()) body["errors"] = std::move(errors);
  if (failed) body["error"] = "the database failed; send the backlog again";
  ReplyJson(response, failed ? 500 : 200, body);
}

}  // namespace server

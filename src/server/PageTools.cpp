/*
 * Runs the checks that come before a teacher page's work and sends the answers they share. A
 * change passes through BeginClassChange: viewer, class, then fields and guard. The first check to
 * refuse has already written the response, so a caller that gets none must simply return. After
 * the change, Confirm keeps a notice under the session and redirects, and TakeNotice hands it to
 * the page drawn next.
 */
#include "server/PageTools.h"

#include "server/Crypto.h"
#include "server/HttpHelpers.h"
#include "server/TeacherViews.h"
#include "server/Text.h"
#include "server/Ticks.h"

namespace server {

void SendPage(httplib::Response& response, int status, const std::string& html) {
  response.status = status;
  // Journals are about children: no caching, no framing, nothing loaded from elsewhere.
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Frame-Options", "DENY");
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Referrer-Policy", "same-origin");
  // The default of 'none' blocks whatever has no directive of its own, so a page that needs images
  // or fonts needs a new entry here. Scripts must be files from this server, as inline ones do not
  // run; inline styles do.
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; script-src 'self'; connect-src 'self'; "
                      "style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; "
                      "base-uri 'none'");
  response.set_content(html, "text/html; charset=utf-8");
}

void SeeOther(httplib::Response& response, const std::string& location) {
  // A 303 makes the browser fetch the new location with GET, so reloading the page it lands on
  // does not send the form again.
  response.status = 303;
  response.set_header("Location", location);
  response.set_header("Cache-Control", "no-store");
}

std::string FieldOr(const Fields& fields, std::string_view name) {
  const std::string* value = FindField(fields, name);
  return value != nullptr ? *value : std::string();
}

std::optional<int64_t> IdField(const Fields& fields, std::string_view name) {
  // An absent field reaches ParseId as empty text, just like one left blank.
  return ParseId(TrimBlanks(FieldOr(fields, name)));
}

std::optional<Viewer> RequireViewer(const PageContext& context, const httplib::Request& request,
                                    httplib::Response& response) {
  std::optional<Viewer> viewer = context.auth.Identify(request);
  if (viewer) return viewer;
  response.set_header("WWW-Authenticate", "Bearer realm=\"Reefscope teacher page\"");
  // A request that carried a cookie or token and still gave no viewer is told it is signed out;
  // one with neither is just asked to sign in.
  bool presented = request.has_header("Cookie") || request.has_header("Authorization");
  SendPage(response, 401,
           LoginPage(presented ? "You are signed out. Please sign in again." : "Please sign in."));
  return std::nullopt;
}

std::optional<ClassInfo> RequireClass(const PageContext& context, const Viewer& viewer,
                                      const httplib::Request& request,
                                      httplib::Response& response) {
  // Match 0 is the whole path and match 1 the first group of the route's pattern; a route without
  // a group leaves the code empty.
  std::string code = request.matches.size() > 1 ? request.matches[1].str() : "";
  std::optional<ClassInfo> info = context.store.FindClassByCode(code);
  if (info && context.auth.MaySee(viewer, info->id)) return info;
  SendPage(response, 404,
           MessagePage("No such class", "You have no class with the code " + AsciiUpper(code) + ".",
                       &viewer));
  return std::nullopt;
}

std::optional<Fields> ChangeFields(const httplib::Request& request, httplib::Response& response,
                                   const Viewer& viewer) {
  int status = 400;
  std::string error;
  std::optional<Fields> fields = ReadFormFields(request, &status, &error);
  if (!fields) {
    SendPage(response, status, MessagePage("Not understood", error, &viewer));
    return std::nullopt;
  }
  if (!viewer.sessionId) return fields;  // the token itself, from a script: no form involved
  // A cookie travels with any site's form; only our own page knows the guard that goes with it.
  if (!ConstantTimeEquals(FieldOr(*fields, "guard"), viewer.guard)) {
    SendPage(response, 403,
             MessagePage("Not changed",
                         "This form did not come from the teacher page. Open the page again "
                         "and use its buttons.",
                         &viewer));
    return std::nullopt;
  }
  return fields;
}

std::optional<ClassChange> BeginClassChange(const PageContext& context,
                                            const httplib::Request& request,
                                            httplib::Response& response) {
  // The order matters: RequireClass needs the viewer to decide what may be seen, and ChangeFields
  // needs it to know whether a guard is due. Stopping at the first refusal also keeps a later step
  // from overwriting its answer.
  std::optional<Viewer> viewer = RequireViewer(context, request, response);
  if (!viewer) return std::nullopt;
  std::optional<ClassInfo> info = RequireClass(context, *viewer, request, response);
  if (!info) return std::nullopt;
  std::optional<Fields> fields = ChangeFields(request, response, *viewer);
  if (!fields) return std::nullopt;
  return ClassChange{std::move(*viewer), std::move(*info), std::move(*fields)};
}

void Confirm(const PageContext& context, const Viewer& viewer, const std::string& notice,
             httplib::Response& response, const std::string& location) {
  // A viewer without a session has nowhere to keep a notice, so the text is dropped and only the
  // redirect is sent.
  if (viewer.sessionId) context.accounts.SetNotice(*viewer.sessionId, notice);
  SeeOther(response, location);
}

std::string TakeNotice(const PageContext& context, const Viewer& viewer) {
  return viewer.sessionId ? context.accounts.TakeNotice(*viewer.sessionId) : std::string();
}

StudentRow BuildRow(const PageContext& context, MemberInfo member) {
  std::optional<ProgressInfo> progress = context.store.FindProgress(member.id);
  std::vector<StoredReport> reports;
  // Reports are filed under the student id of the progress record, so a member without that record
  // gets a row built from an empty list. The outline is read without the reports' fields, which
  // spares parsing them for each row.
  if (progress) reports = context.reports.Outline(progress->studentId);
  return MakeStudentRow(std::move(member), progress, reports, NowTicks());
}

}  // namespace server

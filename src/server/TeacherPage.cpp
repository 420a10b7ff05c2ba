#include "server/TeacherPage.h"

#include "server/Crypto.h"
#include "server/TeacherViews.h"
#include "server/Text.h"

namespace server {
namespace {

constexpr const char* kClassPattern = "/class/([A-Za-z0-9]{1,16})";

void SendPage(httplib::Response& response, int status, const std::string& html) {
  response.status = status;
  // Journals are about children: no caching, no framing, nothing loaded from elsewhere.
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Frame-Options", "DENY");
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                      "frame-ancestors 'none'");
  response.set_content(html, "text/html; charset=utf-8");
}

void SeeOther(httplib::Response& response, const std::string& location) {
  response.status = 303;
  response.set_header("Location", location);
  response.set_header("Cache-Control", "no-store");
}

std::optional<Fields> PageFields(const httplib::Request& request, httplib::Response& response) {
  int status = 400;
  std::string error;
  std::optional<Fields> fields = ReadFormFields(request, &status, &error);
  if (!fields) SendPage(response, status, MessagePage("Not understood", error, false, ""));
  return fields;
}

std::string FieldOr(const Fields& fields, std::string_view name) {
  const std::string* value = FindField(fields, name);
  return value != nullptr ? *value : std::string();
}

}  // namespace

TeacherPage::TeacherPage(ClassroomStore& store, ReportLog& reports, TeacherAuth& auth,
                         LogFunction log)
    : store_(store), reports_(reports), auth_(auth), log_(std::move(log)) {}

void TeacherPage::Register(httplib::Server& http) {
  using Request = httplib::Request;
  using Response = httplib::Response;
  http.Get("/", [this](const Request& q, Response& r) { ShowClasses(q, r); });
  http.Get("/login", [](const Request&, Response& r) { SendPage(r, 200, LoginPage("")); });
  http.Post("/login", [this](const Request& q, Response& r) { SignIn(q, r); });
  http.Post("/logout", [this](const Request& q, Response& r) { SignOut(q, r); });
  http.Get(kClassPattern, [this](const Request& q, Response& r) { ShowClass(q, r); });
  http.Post(std::string(kClassPattern) + "/access",
            [this](const Request& q, Response& r) { ChangeAccess(q, r); });
  http.Post(std::string(kClassPattern) + "/region",
            [this](const Request& q, Response& r) { ChangeRegion(q, r); });
}

std::optional<std::string> TeacherPage::Authorize(const httplib::Request& request,
                                                  httplib::Response& response) {
  std::string token = TeacherAuth::PresentedToken(request);
  if (auth_.Verify(token)) return token;
  response.set_header("WWW-Authenticate", "Bearer realm=\"Reefscope teacher page\"");
  SendPage(response, 401,
           LoginPage(token.empty() ? "Please sign in with the teacher token."
                                   : "That is not the teacher token. Please sign in again."));
  return std::nullopt;
}

bool TeacherPage::GuardAccepted(const httplib::Request& request, httplib::Response& response,
                                const Fields& fields, const std::string& token) {
  if (TeacherAuth::UsesBearer(request)) return true;
  // A cookie travels with any site's form; only our own page knows the guard that goes with it.
  if (ConstantTimeEquals(FieldOr(fields, "guard"), TeacherAuth::FormGuard(token))) return true;
  SendPage(response, 403,
           MessagePage("Not changed",
                       "This form did not come from the teacher page. Open "
                       "the page again and use its buttons.",
                       true, TeacherAuth::FormGuard(token)));
  return false;
}

void TeacherPage::ShowClasses(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> token = Authorize(request, response);
  if (!token) return;
  std::vector<ClassSummary> summaries;
  for (ClassInfo& info : store_.Classes()) {
    ClassSummary summary;
    for (const MemberInfo& member : store_.Members(info.id)) {
      if (member.role == MemberRole::Student) ++summary.students;
      if (member.role == MemberRole::Teacher && summary.teacher.empty()) {
        summary.teacher = member.FullName();
      }
    }
    summary.info = std::move(info);
    summaries.push_back(std::move(summary));
  }
  SendPage(response, 200, ClassListPage(summaries, TeacherAuth::FormGuard(*token)));
}

void TeacherPage::ShowClass(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> token = Authorize(request, response);
  if (!token) return;
  std::string guard = TeacherAuth::FormGuard(*token);
  std::optional<ClassInfo> info = store_.FindClassByCode(request.matches[1].str());
  if (!info) {
    return SendPage(
        response, 404,
        MessagePage("No such class",
                    "No class has the code " + AsciiUpper(request.matches[1].str()) + ".", true,
                    guard));
  }
  std::vector<MemberView> views;
  for (MemberInfo& member : store_.Members(info->id)) {
    MemberView view;
    view.progress = store_.FindProgress(member.id);
    if (view.progress) view.journal = reports_.Journal(view.progress->studentId);
    view.member = std::move(member);
    views.push_back(std::move(view));
  }
  SendPage(response, 200, ClassPage(*info, views, guard));
}

void TeacherPage::SignIn(const httplib::Request& request, httplib::Response& response) {
  std::optional<Fields> fields = PageFields(request, response);
  if (!fields) return;
  std::string token(TrimBlanks(FieldOr(*fields, "token")));
  if (!auth_.Verify(token)) {
    if (log_) log_("teacher page: a sign-in with a wrong token was refused");
    return SendPage(response, 401, LoginPage("That is not the teacher token."));
  }
  // HttpOnly keeps page scripts away from it; SameSite=Strict keeps other sites' forms from
  // carrying it.
  response.set_header("Set-Cookie", std::string(TeacherAuth::kCookieName) + "=" + token +
                                        "; Path=/; HttpOnly; SameSite=Strict");
  SeeOther(response, "/");
}

void TeacherPage::SignOut(const httplib::Request&, httplib::Response& response) {
  response.set_header("Set-Cookie", std::string(TeacherAuth::kCookieName) +
                                        "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
  SeeOther(response, "/login");
}

void TeacherPage::ChangeAccess(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> token = Authorize(request, response);
  if (!token) return;
  std::optional<Fields> fields = PageFields(request, response);
  if (!fields || !GuardAccepted(request, response, *fields, *token)) return;
  std::string guard = TeacherAuth::FormGuard(*token);
  std::optional<ClassInfo> info = store_.FindClassByCode(request.matches[1].str());
  std::optional<Activity> activity = ActivityFromCode(FieldOr(*fields, "activity"));
  std::string open = FieldOr(*fields, "open");
  if (!info) return SendPage(response, 404, MessagePage("No such class", "", true, guard));
  if (!activity || (open != "0" && open != "1")) {
    return SendPage(response, 400,
                    MessagePage("Not changed",
                                "Name an activity (vrhunt, vrdive, vrboat or vrsites) and open "
                                "= 1 or 0.",
                                true, guard));
  }
  if (!store_.SetActivityOpen(info->id, *activity, open == "1")) {
    return SendPage(response, 500, MessagePage("Not changed", "The database failed.", true, guard));
  }
  if (log_) {
    log_("teacher page: " + info->code + " " + std::string(ActivityName(*activity)) +
         (open == "1" ? " unlocked" : " locked"));
  }
  SeeOther(response, "/class/" + info->code);
}

void TeacherPage::ChangeRegion(const httplib::Request& request, httplib::Response& response) {
  std::optional<std::string> token = Authorize(request, response);
  if (!token) return;
  std::optional<Fields> fields = PageFields(request, response);
  if (!fields || !GuardAccepted(request, response, *fields, *token)) return;
  std::string guard = TeacherAuth::FormGuard(*token);
  std::optional<ClassInfo> info = store_.FindClassByCode(request.matches[1].str());
  std::optional<std::string> region = CanonicalRegion(FieldOr(*fields, "region"));
  if (!info) return SendPage(response, 404, MessagePage("No such class", "", true, guard));
  if (!region) {
    return SendPage(response, 400,
                    MessagePage("Not changed",
                                "The region is EASTERN PACIFIC, INDO-PACIFIC or EASTERN ATLANTIC.",
                                true, guard));
  }
  if (!store_.SetRegion(info->id, *region)) {
    return SendPage(response, 500, MessagePage("Not changed", "The database failed.", true, guard));
  }
  if (log_) log_("teacher page: " + info->code + " region set to " + *region);
  SeeOther(response, "/class/" + info->code);
}

}  // namespace server

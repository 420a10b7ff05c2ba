/*
 * Serves the teacher's web pages: the class list, one class with its live rows, one student, and
 * the forms that sign in, add a class, lock activities or set the region. Register binds each
 * route to a handler, which first establishes the viewer, then the class, then the form fields,
 * and stops at the first step that fails. Successful class changes are logged and confirmed with a
 * path back to the class. The class page and its event stream are joined by a change number: the
 * page records it before reading its rows, and the stream sends what came after. Handlers share
 * the stores, throttles and live feed through the page context.
 */
#include "server/TeacherPage.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/ClassViews.h"
#include "server/HttpHelpers.h"
#include "server/JournalSessions.h"
#include "server/StudentViews.h"
#include "server/TeacherViews.h"
#include "server/Text.h"

namespace server {
namespace {

using Request = httplib::Request;
using Response = httplib::Response;

// The parentheses capture the class code as matches[1]; a route that appends its own group, such
// as the student page, finds that one in matches[2].
constexpr const char* kClassPattern = "/class/([A-Za-z0-9]{1,16})";
// An open page hears something at least this often, so a closed one is noticed.
constexpr std::chrono::milliseconds kHeartbeat{15000};
// And at most this often: a busy class's changes reach it together, a few times a second,
// instead of costing a page update per report.
constexpr std::chrono::milliseconds kGathering{250};

// Builds one server-sent event; the empty line at its end is what makes the browser deliver it.
// The JSON is dumped without indentation because a raw line break would split the data field, and
// invalid UTF-8 is replaced, where the default would throw in the middle of a stream. The id is
// what a reconnecting browser sends back as Last-Event-ID.
std::string Event(std::string_view name, uint64_t id, const nlohmann::json& data) {
  return "id: " + std::to_string(id) + "\nevent: " + std::string(name) +
         "\ndata: " + data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n\n";
}

// Reads a change number from text the client controls; anything but plain digits gives 0, so "42"
// is 42 and "42a" is 0.
uint64_t ParseSince(std::string_view text) {
  uint64_t value = 0;
  // Nineteen digits are at most 9999999999999999999, which still fits in 64 unsigned bits, so the
  // multiplication below cannot overflow.
  if (text.empty() || text.size() > 19) return 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// Leaves liveSince unset: ShowClass fills it in with a number taken earlier, and the stream's
// summary line is built without it.
ClassFacts Facts(const PageContext& context, const ClassInfo& info) {
  ClassFacts facts;
  facts.lateReports = context.reports.LateCount(info.id);
  std::tie(facts.refused, facts.refusedReason) = context.store.Refusals(info.id);
  return facts;
}

std::vector<StudentRow> StudentRows(const PageContext& context, const ClassInfo& info) {
  std::vector<StudentRow> rows;
  for (MemberInfo& member : context.store.Members(info.id)) {
    // The role is tested before the member is moved into its row; members with other roles get no
    // row.
    if (member.role == MemberRole::Student) rows.push_back(BuildRow(context, std::move(member)));
  }
  return rows;
}

}  // namespace

// Works on the raw request target, so the query is cut off first: "/class/AB12/events?since=5" is
// judged as "/class/AB12/events" and gives true. The prefix test comes first and guarantees at
// least 7 characters, which keeps the size subtraction from wrapping below zero.
bool TeacherPage::IsStream(std::string_view target) noexcept {
  std::string_view path = target.substr(0, target.find('?'));
  return path.substr(0, 7) == "/class/" && path.size() > 7 &&
         path.substr(path.size() - 7) == "/events";
}

// The handlers capture this object's pointer, so the page must outlive the server it registers
// with. The script and the sign-in form are served without a viewer, since the sign-in page has to
// work before anyone is signed in.
void TeacherPage::Register(httplib::Server& http) {
  http.Get("/", [this](const Request& q, Response& r) { ShowClasses(q, r); });
  http.Get("/page.js", [](const Request&, Response& r) {
    r.set_header("Cache-Control", "no-cache");
    r.set_header("X-Content-Type-Options", "nosniff");
    r.set_content(std::string(PageScript()), "text/javascript; charset=utf-8");
  });
  http.Get("/login", [](const Request&, Response& r) { SendPage(r, 200, LoginPage("")); });
  http.Post("/login", [this](const Request& q, Response& r) { SignIn(q, r); });
  http.Post("/logout", [this](const Request& q, Response& r) { SignOut(q, r); });
  http.Post("/classes", [this](const Request& q, Response& r) { AddClass(q, r); });
  std::string cls = kClassPattern;
  http.Get(cls, [this](const Request& q, Response& r) { ShowClass(q, r); });
  http.Get(cls + "/events", [this](const Request& q, Response& r) { StreamClass(q, r); });
  // At most 18 digits are accepted, so the number always fits a signed 64-bit integer and
  // ShowStudent can convert it without a range error.
  http.Get(cls + "/student/([0-9]{1,18})",
           [this](const Request& q, Response& r) { ShowStudent(q, r); });
  http.Post(cls + "/access", [this](const Request& q, Response& r) { ChangeAccess(q, r); });
  http.Post(cls + "/region", [this](const Request& q, Response& r) { ChangeRegion(q, r); });
}

void TeacherPage::ShowClasses(const Request& request, Response& response) {
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return;
  std::vector<ClassSummary> summaries;
  for (ClassInfo& info : context_.store.Classes()) {
    // Classes the viewer may not see are skipped before their members are read, so they add
    // nothing to the page.
    if (!context_.auth.MaySee(*viewer, info.id)) continue;
    ClassSummary summary;
    for (const MemberInfo& member : context_.store.Members(info.id)) {
      if (member.role == MemberRole::Student) ++summary.students;
      // The first teacher with a non-empty name is shown; later ones do not replace it.
      if (member.role == MemberRole::Teacher && summary.teacher.empty()) {
        summary.teacher = member.FullName();
      }
    }
    // Just the set-up viewer gets the list of accounts with access; for a teacher it stays empty.
    if (viewer->IsSetUp()) {
      for (const AccountInfo& account : context_.accounts.TeachersOf(info.id)) {
        summary.accounts.push_back(account.name);
      }
    }
    // Moved last, because the lookups above still need the class id.
    summary.info = std::move(info);
    summaries.push_back(std::move(summary));
  }
  // Addresses slowed for guessing class codes and those slowed for failed sign-ins are shown as
  // one list.
  std::vector<SlowedAddress> slowed = context_.codeGuesses.Slowed();
  for (SlowedAddress& address : context_.signIns.Slowed()) slowed.push_back(std::move(address));
  SendPage(response, 200, ClassListPage(*viewer, summaries, slowed, TakeNotice(context_, *viewer)));
}

void TeacherPage::AddClass(const Request& request, Response& response) {
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return;
  std::optional<Fields> fields = ChangeFields(request, response, *viewer);
  if (!fields) return;
  NewClass newClass;
  newClass.code = std::string(TrimBlanks(FieldOr(*fields, "code")));
  newClass.title = FieldOr(*fields, "title");
  std::string error;
  // Looked up first so that a taken code gets its own message and status 409; other refusals come
  // from the store's AddClass with its error text and status 400.
  if (context_.store.FindClassByCode(newClass.code)) {
    return SendPage(
        response, 409,
        MessagePage("Not added", "That class code is taken; choose another.", &*viewer));
  }
  std::optional<int64_t> classId = context_.store.AddClass(newClass, &error);
  if (!classId) return SendPage(response, 400, MessagePage("Not added", error, &*viewer));
  // A teacher needs this grant to open the class just made, since MaySee asks for it. The set-up
  // viewer has no account and sees every class anyway.
  if (viewer->accountId) context_.accounts.GiveClass(*classId, *viewer->accountId);
  // The upper-case form is used for the log, the notice and the path, whatever case was typed.
  std::string code = AsciiUpper(newClass.code);
  context_.Log("teacher page: class " + code + " added");
  Confirm(context_, *viewer, "Added the class " + code + ". Add its students on the roster page.",
          response, "/class/" + code);
}

void TeacherPage::ShowClass(const Request& request, Response& response) {
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return;
  std::optional<ClassInfo> info = RequireClass(context_, *viewer, request, response);
  if (!info) return;
  // The number is taken before the rows are read: a change in between is sent again, not lost.
  uint64_t since = context_.live.Latest();
  std::vector<StudentRow> rows = StudentRows(context_, *info);
  ClassFacts facts = Facts(context_, *info);
  // StreamClass accepts this number as its since parameter. If it is 40 and change 41 lands while
  // the rows are read, a stream started from 40 still delivers 41.
  facts.liveSince = since;
  SendPage(response, 200, ClassPage(*viewer, *info, rows, facts, TakeNotice(context_, *viewer)));
}

// Answers with a long-lived event stream. Failures are sent as bare errors instead of pages,
// because a script reads them. An unknown class and one the viewer may not see give the same 404,
// so the answer does not reveal which codes exist.
void TeacherPage::StreamClass(const Request& request, Response& response) {
  std::optional<Viewer> viewer = context_.auth.Identify(request);
  if (!viewer) return ReplyError(response, 401, "sign in to the teacher page first");
  std::optional<ClassInfo> found = context_.store.FindClassByCode(request.matches[1].str());
  if (!found || !context_.auth.MaySee(*viewer, found->id)) {
    return ReplyError(response, 404, "no such class");
  }
  std::string lastId = request.get_header_value("Last-Event-ID");
  struct Progress {
    uint64_t seen = 0;
    std::chrono::steady_clock::time_point sent;
  };
  // The provider runs many times after this handler has returned, so its progress lives on the
  // heap, shared by the copies of the lambda; the class info is copied into it for the same
  // reason.
  auto seen = std::make_shared<Progress>();
  // Last-Event-ID wins over the query, because a reconnecting browser repeats the original
  // address: with since=40 in it and a last id of 57, the stream goes on from 57.
  seen->seen = ParseSince(lastId.empty() ? request.get_param_value("since") : lastId);
  ClassInfo info = *found;
  const Request* asked = &request;  // alive while its answer is being written
  response.set_header("Cache-Control", "no-store");
  // Asks a reverse proxy that honours this header to pass events on at once instead of collecting
  // them.
  response.set_header("X-Accel-Buffering", "no");
  // httplib calls this again and again until it returns false or the sink is done. Each call is
  // one turn: let changes gather, wait for some, check the sign-in, write. It blocks the worker
  // thread serving the connection, so each open page occupies one.
  response.set_chunked_content_provider("text/event-stream", [this, info, seen, asked](
                                                                 size_t, httplib::DataSink& sink) {
    // On the first turn the send time is still the clock's epoch, so there is normally no pause.
    // Afterwards, changes arriving 10, 90 and 200 ms after a send go out together at 250 ms.
    auto next = seen->sent + kGathering;
    if (std::chrono::steady_clock::now() < next) std::this_thread::sleep_until(next);
    LiveChanges changes = context_.live.Wait(info.id, seen->seen, kHeartbeat);
    if (changes.closed) {
      sink.done();
      return true;
    }
    std::string out;
    // The sign-in is checked on each turn, since the session may end or expire while the page
    // stays open; a quiet stream notices at its next heartbeat.
    if (!context_.auth.Identify(*asked)) {
      out = Event("end", changes.upTo, nlohmann::json::object());  // signed out elsewhere
    } else if (changes.wholeClass) {
      out = Event("reload", changes.upTo, nlohmann::json::object());
    } else {
      for (int64_t memberId : changes.members) {
        std::string id = "row-" + std::to_string(memberId);
        // The row is built from the store's present state, not from the change itself, so several
        // changes to one student end as one current row. A member who has left the class or is no
        // longer a student is removed from the page instead.
        std::optional<MemberInfo> member = context_.store.FindMember(info.id, memberId);
        if (!member || member->role != MemberRole::Student) {
          out += Event("remove", changes.upTo, {{"id", id}});
          continue;
        }
        out += Event("row", changes.upTo,
                     {{"id", id},
                      {"into", "grid-rows"},
                      {"html", GridRow(info, BuildRow(context_, std::move(*member)))}});
      }
      // The summary is sent again only when some member changed; a plain heartbeat skips its
      // queries.
      if (!changes.members.empty()) {
        out += Event("row", changes.upTo,
                     {{"id", "class-summary"}, {"html", ClassSummaryLine(Facts(context_, info))}});
      }
    }
    // Moved forward even when nothing was sent, so the next wait starts after the changes already
    // handled.
    seen->seen = changes.upTo;
    seen->sent = std::chrono::steady_clock::now();
    // A line starting with a colon is a comment in an event stream and the browser ignores it.
    // Writing it is what reveals a closed connection: the write fails and the provider returns
    // false.
    if (out.empty()) out = ": still here\n\n";
    if (!sink.write(out.data(), out.size())) return false;
    if (out.find("event: end") != std::string::npos ||
        out.find("event: reload") != std::string::npos) {
      sink.done();
    }
    return true;
  });
}

void TeacherPage::ShowStudent(const Request& request, Response& response) {
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return;
  std::optional<ClassInfo> info = RequireClass(context_, *viewer, request, response);
  if (!info) return;
  // The lookup includes the class id, so a student number from another class gives 404 even though
  // the viewer may see this class.
  std::optional<MemberInfo> member =
      context_.store.FindMember(info->id, std::stoll(request.matches[2].str()));
  if (!member) {
    return SendPage(response, 404,
                    MessagePage("No such student", "That student is not in this class.", &*viewer));
  }
  std::vector<JournalEntry> journal;
  // The journal is filed under the progress record's studentId, not the member's id. A student
  // without progress gets an empty journal, not an error.
  if (std::optional<ProgressInfo> progress = context_.store.FindProgress(member->id)) {
    journal = context_.reports.Journal(progress->studentId);
  }
  // The member is moved away here, so its id has to be used before this line.
  StudentRow row = BuildRow(context_, std::move(*member));
  SendPage(response, 200, StudentPage(*viewer, *info, row, GroupSessions(journal)));
}

void TeacherPage::SignIn(const Request& request, Response& response) {
  int status = 400;
  std::string error;
  std::optional<Fields> fields = ReadFormFields(request, &status, &error);
  if (!fields) return SendPage(response, status, LoginPage(error));
  const std::string& address = request.remote_addr;
  auto now = FailureThrottle::Clock::now();
  // Asked before any credential is checked, so an address that must wait costs no slow passphrase
  // hash and adds no further failure.
  auto wait = context_.signIns.WaitFor(address, now);
  if (wait.count() > 0) {
    // Rounded up to whole seconds, so the client is not told to return too early: 1500 gives 2 and
    // 1 gives 1.
    response.set_header("Retry-After", std::to_string((wait.count() + 999) / 1000));
    return SendPage(
        response, 429,
        LoginPage("Too many wrong sign-ins from this device. Wait " +
                  std::to_string((wait.count() + 999) / 1000) + " seconds, then try again."));
  }
  std::string agent = request.get_header_value("User-Agent");
  std::string name(TrimBlanks(FieldOr(*fields, "name")));
  std::optional<std::string> secret =
      FindField(*fields, "token") != nullptr
          ? context_.auth.SignInWithToken(TrimBlanks(FieldOr(*fields, "token")), agent)
          : context_.auth.SignInWithPassphrase(name, FieldOr(*fields, "passphrase"), agent);
  if (!secret) {
    // Counted under the same address and time that WaitFor was asked about, so this failure can
    // slow the next attempt.
    context_.signIns.Failed(address, now);
    context_.Log("teacher page: a sign-in from " + address + " was refused");
    return SendPage(response, 401,
                    LoginPage(FindField(*fields, "token") != nullptr
                                  ? "That is not the set-up token."
                                  : "That name and passphrase do not match."));
  }
  response.set_header("Set-Cookie", TeacherAuth::SessionCookie(*secret));
  SeeOther(response, "/");
}

void TeacherPage::SignOut(const Request& request, Response& response) {
  std::optional<Viewer> viewer = context_.auth.Identify(request);
  // With no live session there is nothing to end in the database, so the cookie is cleared and the
  // visitor sent to sign in. This also covers a request that presented the token itself.
  if (!viewer || !viewer->sessionId) {
    response.set_header("Set-Cookie", TeacherAuth::SessionCookie(""));
    return SeeOther(response, "/login");
  }
  // The fields are not used; what matters is whether the form is accepted. If not, the session and
  // its cookie stay as they are.
  if (!ChangeFields(request, response, *viewer)) return;
  // The account id goes along because a session is ended only for its owner; for the set-up token
  // it is none.
  context_.accounts.EndSession(*viewer->sessionId, viewer->accountId);
  response.set_header("Set-Cookie", TeacherAuth::SessionCookie(""));
  SeeOther(response, "/login");
}

void TeacherPage::ChangeAccess(const Request& request, Response& response) {
  std::optional<ClassChange> change = BeginClassChange(context_, request, response);
  if (!change) return;
  // These references point into the change object, which must stay alive until the answer is
  // written.
  const Viewer& viewer = change->viewer;
  const ClassInfo& info = change->info;
  std::optional<Activity> activity = ActivityFromCode(FieldOr(change->fields, "activity"));
  std::string open = FieldOr(change->fields, "open");
  // Only the exact texts "0" and "1" pass; a missing or misspelt value is refused instead of being
  // taken as a request to lock.
  if (!activity || (open != "0" && open != "1")) {
    return SendPage(
        response, 400,
        MessagePage("Not changed",
                    "Name an activity (vrdive, vrboat or vrsites) and open = 1 or 0.", &viewer));
  }
  // A known activity that has no lock, so it is refused before the store is touched, whether the
  // form asked to open or to close it.
  if (*activity == Activity::Hunt) {
    return SendPage(
        response, 400,
        MessagePage("Not changed", "The hunt is always open; it cannot be locked.", &viewer));
  }
  if (!context_.store.SetActivityOpen(info.id, *activity, open == "1")) {
    return SendPage(response, 500, MessagePage("Not changed", "The database failed.", &viewer));
  }
  std::string what = std::string(ActivityName(*activity)) + (open == "1" ? " unlocked" : " locked");
  context_.Log("teacher page: " + info.code + " " + what);
  Confirm(context_, viewer,
          what +
              ". Devices see it at their next progress check (within 15 seconds while an "
              "activity is locked).",
          response, "/class/" + info.code);
}

void TeacherPage::ChangeRegion(const Request& request, Response& response) {
  std::optional<ClassChange> change = BeginClassChange(context_, request, response);
  if (!change) return;
  const Viewer& viewer = change->viewer;
  const ClassInfo& info = change->info;
  // The canonical spelling, not the typed text, is what gets stored, logged and shown; a region
  // that is not recognised changes nothing.
  std::optional<std::string> region = CanonicalRegion(FieldOr(change->fields, "region"));
  if (!region) {
    return SendPage(
        response, 400,
        MessagePage("Not changed",
                    "The region is EASTERN PACIFIC, INDO-PACIFIC or EASTERN ATLANTIC.", &viewer));
  }
  if (!context_.store.SetRegion(info.id, *region)) {
    return SendPage(response, 500, MessagePage("Not changed", "The database failed.", &viewer));
  }
  // Log and confirmation come after the store has accepted the change, so neither reports one that
  // failed.
  context_.Log("teacher page: " + info.code + " region set to " + *region);
  Confirm(context_, viewer, "The class now studies the " + *region + " region.", response,
          "/class/" + info.code);
}

}  // namespace server

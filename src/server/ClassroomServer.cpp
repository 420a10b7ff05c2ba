/*
 * Ties the database, the stores, the account service, the dashboard API and the teacher pages
 * together and serves them over HTTP. Open prepares the database, seed classes and teacher token
 * once; Route and Start build on it, putting the same handlers onto a caller's router or onto an
 * owned one behind HttpFront. The other methods are direct calls for the hosting program, and
 * those that change data or look up a class by code open the services first. The lifecycle mutex
 * guards opening, starting and stopping, and is not recursive, so code holding it must not call
 * Open, Port or Stop.
 */
#include "server/ClassroomServer.h"

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "server/AccountPage.h"
#include "server/AccountService.h"
#include "server/ClassroomStore.h"
#include "server/DashboardApi.h"
#include "server/Database.h"
#include "server/HttpFront.h"
#include "server/JournalText.h"
#include "server/LiveEvents.h"
#include "server/ReportLog.h"
#include "server/RosterFiles.h"
#include "server/RosterPage.h"
#include "server/Router.h"
#include "server/SeedFile.h"
#include "server/TeacherAccounts.h"
#include "server/TeacherAuth.h"
#include "server/TeacherPage.h"
#include "server/Text.h"

namespace server {
namespace {

// Gives the text for answers that reached the error handler without a body. With the default
// limit, a 413 reads "larger than 4194304 bytes".
std::string DefaultMessage(int status, const httplib::Request& request, size_t maxBodyBytes) {
  switch (status) {
    case 404:
      return "no such path: " + request.path;
    case 413:
      return "the request body is larger than " + std::to_string(maxBodyBytes) + " bytes";
    case 400:
      return "the request could not be read";
    default:
      return "the request was refused (HTTP " + std::to_string(status) + ")";
  }
}

}  // namespace

// XDG_DATA_HOME counts only as an absolute path; a relative one would make the file depend on the
// current folder, so it is passed over for HOME. With HOME=/home/u the result is
// /home/u/.local/share/reefscope/classroom.db. Without either, the system's temporary folder is
// used. The path is only worked out here; no folder is created.
std::string DefaultDatabasePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base;
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (home != nullptr && home[0] != '\0') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return (base / "reefscope" / "classroom.db").string();
}

// Members are built in the order they are declared and destroyed in reverse. The database comes
// before the stores built on it, and the stores, throttles and live events come before the
// services and pages that are given them. Keep that order when adding a member.
struct ClassroomServer::Impl {
  // The initializers read `options`, not `opts`, which has been moved from by then; this works
  // because `options` is declared first.
  explicit Impl(ServerOptions opts)
      : options(std::move(opts)),
        store(db),
        reports(db),
        teachers(db, options.passphraseIterations),
        auth(store, teachers),
        codeGuesses(options.codeGuesses),
        signIns(options.signIns),
        accounts(store, codeGuesses, options.log),
        dashboard(store, reports, live, options.log),
        page(Context()),
        roster(Context()),
        accountPage(Context()) {}

  // Called from the initializers of the three pages while the object is still being built, so it
  // may name only members declared above them.
  PageContext Context() {
    return PageContext{store, reports, teachers, auth, live, signIns, codeGuesses, options.log};
  }

  // The log function may be empty, meaning no lines are wanted, so it is tested before the call.
  void Log(const std::string& line) const {
    if (options.log) options.log(line);
  }

  std::optional<ClassInfo> ClassOf(const std::string& code, std::string* error) {
    std::optional<ClassInfo> info = store.FindClassByCode(code);
    if (!info && error) *error = "no class has the code \"" + code + "\"";
    return info;
  }

  // Finds a member by the ids the game holds, and only within the given course: an id belonging to
  // another class gives none. The number is turned into text rather than the text parsed, so "abc"
  // or "07" simply matches nobody and cannot fail as a conversion.
  std::optional<std::pair<MemberInfo, ClassInfo>> MemberOf(const std::string& courseId,
                                                           const std::string& userId) {
    std::optional<ClassInfo> info = store.FindClassByCourseId(courseId);
    if (!info) return std::nullopt;
    for (MemberInfo& member : store.Members(info->id)) {
      if (std::to_string(member.id) == userId) return std::pair{std::move(member), *info};
    }
    return std::nullopt;
  }

  // Finds the one member with this full name, ignoring blanks around the name asked for; letter
  // case must match. Names need not be unique, so the loop runs to the end and counts. With two
  // matches, `found` holds the later one but is not returned, which keeps a rename or removal from
  // hitting the wrong person.
  std::optional<MemberInfo> NamedMember(const std::string& code, const std::string& fullName,
                                        std::string* error) {
    std::optional<ClassInfo> info = ClassOf(code, error);
    if (!info) return std::nullopt;
    std::optional<MemberInfo> found;
    int matches = 0;
    for (MemberInfo& member : store.Members(info->id)) {
      if (member.FullName() == TrimBlanks(fullName)) {
        ++matches;
        found = std::move(member);
      }
    }
    if (matches == 1) return found;
    if (error) {
      *error = matches == 0 ? "class " + info->code + " has no member \"" + fullName + "\""
                            : "class " + info->code + " has " + std::to_string(matches) +
                                  " members called \"" + fullName + "\"; use the teacher page";
    }
    return std::nullopt;
  }

  ServerOptions options;
  Database db;
  ClassroomStore store;
  ReportLog reports;
  TeacherAccounts teachers;
  TeacherAuth auth;
  LiveEvents live;
  FailureThrottle codeGuesses;
  FailureThrottle signIns;
  AccountService accounts;
  DashboardApi dashboard;
  TeacherPage page;
  RosterPage roster;
  AccountPage accountPage;
  std::mutex lifecycle;  // guards opened, router and front
  // Atomic because Journal, JournalText and ReportCount read it without taking the mutex.
  std::atomic<bool> opened{false};
  // Declared before `front`, which is built on it, so that it is also destroyed after it.
  std::unique_ptr<Router> router;
  std::unique_ptr<HttpFront> front;
};

ClassroomServer::ClassroomServer(ServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

// Stops the serving threads while the members they use still exist; when nothing is running, Stop
// returns at once.
ClassroomServer::~ClassroomServer() {
  Stop();
}

// Safe to repeat: once it has succeeded, later calls return true without touching the database or
// reading the seed file again.
bool ClassroomServer::Open(std::string* error) {
  std::string ignored;
  // Gives the steps below somewhere to write, and lets the seed message be built from *error, even
  // when the caller passed null.
  if (error == nullptr) error = &ignored;
  std::lock_guard lock(impl_->lifecycle);
  if (impl_->opened) return true;
  if (impl_->options.databasePath.empty()) {
    *error = "no database file was given";
    return false;
  }
  // The steps run left to right and stop at the first failure, so no schema is created on a
  // database that did not open. The database is closed again on any of these failures.
  if (!impl_->db.Open(impl_->options.databasePath, error) || !impl_->store.CreateSchema(error) ||
      !impl_->reports.CreateSchema(error) || !impl_->teachers.CreateSchema(error)) {
    impl_->db.Close();
    return false;
  }
  if (!impl_->options.seedFile.empty()) {
    std::optional<std::vector<NewClass>> classes = ReadSeedFile(impl_->options.seedFile, error);
    if (!classes) return false;
    for (const NewClass& newClass : *classes) {
      // Seeding goes by class code, so restarting with the same file adds only codes not yet
      // present.
      if (impl_->store.FindClassByCode(newClass.code)) continue;  // the teacher's state stays
      if (!impl_->store.AddClass(newClass, error)) {
        *error = "seed file \"" + impl_->options.seedFile + "\": " + *error;
        return false;
      }
      impl_->Log("seeded class " + newClass.code);
    }
  }
  if (!impl_->auth.Load(error)) return false;
  // Set last, after the token is loaded, so the methods that read this flag without the mutex do
  // not use a half-prepared database.
  impl_->opened = true;
  return true;
}

bool ClassroomServer::Route(Router& router, std::string* error) {
  if (!Open(error)) return false;
  RouteOpened(router);
  return true;
}

// Expects Open to have succeeded. Start calls it with the mutex held and Route without, so it must
// not lock `lifecycle` itself.
void ClassroomServer::RouteOpened(Router& router) {
  const ServerOptions& options = impl_->options;
  router.set_payload_max_length(options.maxBodyBytes);
  size_t maxBody = options.maxBodyBytes;
  // Handlers that refuse a request write their own body, and that answer is left alone; only an
  // empty one gets the default text. The limit is captured by value, so the handler does not
  // depend on this function's locals.
  httplib::Server::HandlerWithResponse errorAnswer = [maxBody](const httplib::Request& request,
                                                               httplib::Response& response) {
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    ReplyError(response, response.status, DefaultMessage(response.status, request, maxBody));
    return httplib::Server::HandlerResponse::Handled;
  };
  router.set_error_handler(std::move(errorAnswer));
  LogFunction log = options.log;
  // Keeps an exception from a handler within its own request. Its text goes to the log alone,
  // while the client gets a fixed sentence with status 500. The catch-all covers thrown values
  // that are not std::exception, which are logged as "unknown failure".
  router.set_exception_handler(
      [log](const httplib::Request& request, httplib::Response& response, std::exception_ptr ep) {
        std::string what = "unknown failure";
        try {
          if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        if (log) log("internal failure on " + request.method + " " + request.path + ": " + what);
        ReplyError(response, 500, "internal failure; nothing was changed by this request");
      });
  impl_->accounts.Register(router);
  impl_->dashboard.Register(router);
  impl_->page.Register(router);
  impl_->roster.Register(router);
  impl_->accountPage.Register(router);
}

bool ClassroomServer::Start(std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  // Must come before the lock below: Open takes the same mutex, and locking it twice in one thread
  // would hang or worse.
  if (!Open(error)) return false;
  std::lock_guard lock(impl_->lifecycle);
  // A second start while running succeeds and leaves the present port and threads as they are.
  if (impl_->front) return true;

  auto router = std::make_unique<Router>();
  RouteOpened(*router);
  const ServerOptions& options = impl_->options;

  FrontOptions front;
  front.host = options.host;
  front.port = options.port;
  // The floor of 1 is applied before the cast: a setting of -5 becomes 1, whereas casting it
  // directly would give an enormous unsigned number.
  front.workers = static_cast<size_t>(std::max(1, options.workerThreads));
  front.streamWorkers = static_cast<size_t>(std::max(1, options.liveStreams));
  front.maxConnectionsPerAddress = std::max<size_t>(1, options.maxConnectionsPerAddress);
  front.readTimeout = options.readTimeout;
  front.requestDeadline = options.requestDeadline;
  front.keepAliveTimeout = options.keepAliveTimeout;
  front.writeTimeout = options.writeTimeout;
  front.maxBodyBytes = options.maxBodyBytes;
  // Tells the front which requests are long-lived live pages; these have their own worker count,
  // so open pages need not use up the workers for ordinary requests.
  front.isStream = &TeacherPage::IsStream;
  front.log = options.log;
  // Stop closes the live events, so they are opened again before any request can arrive.
  impl_->live.Open();
  auto door = std::make_unique<HttpFront>(*router, front);
  // On failure the local front and router are destroyed in that order and the members stay null,
  // so IsRunning remains false and Start may be tried again.
  if (!door->Start(error)) return false;
  // Moving the pointer does not move the router, so the front's reference to it stays valid.
  impl_->router = std::move(router);
  impl_->front = std::move(door);
  return true;
}

// The order matters: streams end first, then the front stops, and the router goes last because the
// front was built on it. The database is not closed, so the journal can still be read and Start
// can serve again.
void ClassroomServer::Stop() {
  std::lock_guard lock(impl_->lifecycle);
  if (!impl_->front) return;
  impl_->live.Close();  // open pages end their streams, so their workers come back
  impl_->front->Stop();
  impl_->front.reset();
  impl_->router.reset();
}

bool ClassroomServer::IsRunning() const {
  std::lock_guard lock(impl_->lifecycle);
  return impl_->front != nullptr;
}

// Asks the front for the port rather than the options, where 0 stands for any free port.
int ClassroomServer::Port() const {
  std::lock_guard lock(impl_->lifecycle);
  return impl_->front ? impl_->front->Port() : 0;
}

std::string ClassroomServer::BaseUrl() const {
  std::string host = impl_->options.host;
  if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(Port());
}

std::string ClassroomServer::AccountsUrl() const {
  return BaseUrl() + "/quick_class";
}

std::string ClassroomServer::DashboardUrl() const {
  return BaseUrl() + "/api";
}

std::string ClassroomServer::TeacherToken() const {
  return impl_->auth.NewToken();
}

// Opens first because the new token replaces a stored one; TeacherToken, by contrast, only reports
// what this run already holds.
std::optional<std::string> ClassroomServer::ResetTeacherToken(std::string* error) {
  if (!Open(error)) return std::nullopt;
  return impl_->auth.Reset(error);
}

bool ClassroomServer::AddClass(const NewClass& newClass, std::string* error) {
  if (!Open(error)) return false;
  // Checked here so that a code already in use gets a message of its own.
  if (impl_->store.FindClassByCode(newClass.code)) {
    if (error) *error = "a class with the code \"" + newClass.code + "\" exists already";
    return false;
  }
  return impl_->store.AddClass(newClass, error).has_value();
}

bool ClassroomServer::AddMember(const std::string& code, MemberRole role,
                                const std::string& fullName, std::string* error) {
  if (!Open(error)) return false;
  return impl_->store.AddMember(code, role, SplitFullName(fullName), error).has_value();
}

bool ClassroomServer::RenameMember(const std::string& code, const std::string& fullName,
                                   const std::string& newName, std::string* error) {
  if (!Open(error)) return false;
  std::optional<MemberInfo> member = impl_->NamedMember(code, fullName, error);
  if (!member) return false;
  if (!impl_->store.RenameMember(member->classId, member->id, SplitFullName(newName), error)) {
    return false;
  }
  // Published only after the store has accepted the name, so a page that reacts by reading the row
  // finds the new one.
  impl_->live.Publish(member->classId, member->id);
  return true;
}

std::optional<int64_t> ClassroomServer::RemoveMember(const std::string& code,
                                                     const std::string& fullName,
                                                     std::string* error) {
  if (!Open(error)) return std::nullopt;
  std::optional<MemberInfo> member = impl_->NamedMember(code, fullName, error);
  if (!member) return std::nullopt;
  std::optional<int64_t> removed = impl_->store.RemoveMember(member->classId, member->id);
  if (!removed && error) *error = "the database failed; nothing was removed";
  // This tests whether there is a result, not whether it is above zero: removing a member who had
  // no reports gives 0, which is a success and is published too.
  if (removed) impl_->live.Publish(member->classId, member->id);
  return removed;
}

std::optional<int> ClassroomServer::ImportClassList(const std::string& code, const std::string& csv,
                                                    std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (!Open(error)) return std::nullopt;
  std::optional<ClassInfo> info = impl_->ClassOf(code, error);
  if (!info) return std::nullopt;
  // The `server::` prefix is needed: inside this method the plain name would find the method
  // itself rather than the free function.
  std::optional<ImportResult> result = server::ImportClassList(impl_->store, *info, csv, error);
  // Done before the result is looked at, so open pages are told even when the import failed. The 0
  // stands where a member's id would go, as no single member is meant.
  impl_->live.Publish(info->id, 0);
  if (!result) return std::nullopt;
  return result->added;
}

std::optional<std::string> ClassroomServer::ExportJournal(const std::string& code,
                                                          std::string* error) {
  if (!Open(error)) return std::nullopt;
  std::optional<ClassInfo> info = impl_->ClassOf(code, error);
  if (!info) return std::nullopt;
  return ClassJournalCsv(impl_->store, impl_->reports, *info);
}

bool ClassroomServer::AddTeacherAccount(const std::string& name, const std::string& passphrase,
                                        std::string* error) {
  if (!Open(error)) return false;
  return impl_->teachers.AddAccount(name, passphrase, error).has_value();
}

// The class is looked up before the account, so when both are unknown the error names the class.
bool ClassroomServer::GiveClass(const std::string& code, const std::string& name,
                                std::string* error) {
  if (!Open(error)) return false;
  std::optional<ClassInfo> info = impl_->ClassOf(code, error);
  if (!info) return false;
  std::optional<AccountInfo> account = impl_->teachers.FindAccount(name);
  if (!account) {
    if (error) *error = "there is no teacher account \"" + name + "\"";
    return false;
  }
  return impl_->teachers.GiveClass(info->id, account->id);
}

bool ClassroomServer::SetActivityOpen(const std::string& code, Activity activity, bool open,
                                      std::string* error) {
  if (!Open(error)) return false;
  std::optional<ClassInfo> info = impl_->ClassOf(code, error);
  if (!info) return false;
  // The hunt has no lock to store. Asking to open it therefore returns true without a write, and
  // asking to lock it returns false.
  if (activity == Activity::Hunt) {
    if (error) *error = "the hunt is always open; it cannot be locked";
    return open;
  }
  if (impl_->store.SetActivityOpen(info->id, activity, open)) return true;
  if (error) *error = "the database failed";
  return false;
}

bool ClassroomServer::SetRegion(const std::string& code, const std::string& region,
                                std::string* error) {
  if (!Open(error)) return false;
  std::optional<ClassInfo> info = impl_->ClassOf(code, error);
  if (!info) return false;
  // The canonical form is stored instead of the caller's text, because the region form on the
  // class page marks its choice by exact comparison.
  std::optional<std::string> canonical = CanonicalRegion(region);
  if (!canonical) {
    if (error) *error = "unknown region \"" + region + "\"";
    return false;
  }
  if (impl_->store.SetRegion(info->id, *canonical)) return true;
  if (error) *error = "the database failed";
  return false;
}

std::vector<JournalEntry> ClassroomServer::Journal(const std::string& courseId,
                                                   const std::string& userId) const {
  if (!impl_->opened) return {};
  auto found = impl_->MemberOf(courseId, userId);
  if (!found) return {};
  // Reports are filed under the student id in the progress record, not under the member's id, so
  // this step cannot be skipped. A member without a progress record has an empty journal.
  std::optional<ProgressInfo> progress = impl_->store.FindProgress(found->first.id);
  return progress ? impl_->reports.Journal(progress->studentId) : std::vector<JournalEntry>{};
}

// Before Open this gives the same "No member" text as an unknown id. For a known member the
// heading is written even if the journal is empty; Journal then repeats the lookup for itself.
std::string ClassroomServer::JournalText(const std::string& courseId,
                                         const std::string& userId) const {
  auto found = impl_->opened ? impl_->MemberOf(courseId, userId) : std::nullopt;
  if (!found) return "No member " + userId + " in course " + courseId + ".\n";
  std::string heading = "Digital journal of " + found->first.FullName() + ", class " +
                        found->second.code + " \"" + found->second.title + "\":";
  return FormatJournal(heading, Journal(courseId, userId));
}

// Before Open there is no database to count in, so the answer is 0.
int64_t ClassroomServer::ReportCount() const {
  return impl_->opened ? impl_->reports.Count() : 0;
}

}  // namespace server

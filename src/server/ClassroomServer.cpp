#include "server/ClassroomServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "server/AccountService.h"
#include "server/ClassroomStore.h"
#include "server/DashboardApi.h"
#include "server/Database.h"
#include "server/JournalText.h"
#include "server/ReportLog.h"
#include "server/SeedFile.h"
#include "server/TeacherAuth.h"
#include "server/TeacherPage.h"

namespace server {
namespace {

// Idle keep-alive connections hold a worker; a short timeout frees them between the game's
// progress polls and lets Stop finish quickly.
constexpr time_t kKeepAliveSeconds = 2;
constexpr size_t kKeepAliveRequests = 100;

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

struct ClassroomServer::Impl {
  explicit Impl(ServerOptions opts)
      : options(std::move(opts)),
        store(db),
        reports(db),
        auth(store),
        accounts(store, options.log),
        dashboard(store, reports, options.log),
        page(store, reports, auth, options.log) {}

  void Log(const std::string& line) const {
    if (options.log) options.log(line);
  }

  std::optional<ClassInfo> ClassOf(const std::string& code, std::string* error) {
    std::optional<ClassInfo> info = store.FindClassByCode(code);
    if (!info && error) *error = "no class has the code \"" + code + "\"";
    return info;
  }

  std::optional<std::pair<MemberInfo, ClassInfo>> MemberOf(const std::string& courseId,
                                                           const std::string& userId) {
    std::optional<ClassInfo> info = store.FindClassByCourseId(courseId);
    if (!info) return std::nullopt;
    for (MemberInfo& member : store.Members(info->id)) {
      if (std::to_string(member.id) == userId) return std::pair{std::move(member), *info};
    }
    return std::nullopt;
  }

  ServerOptions options;
  Database db;
  ClassroomStore store;
  ReportLog reports;
  TeacherAuth auth;
  AccountService accounts;
  DashboardApi dashboard;
  TeacherPage page;
  std::mutex lifecycle;  // guards opened, http and listener
  std::atomic<bool> opened{false};
  std::unique_ptr<httplib::Server> http;
  std::thread listener;
  std::atomic<bool> listenerDone{false};
  std::atomic<int> port{0};
};

ClassroomServer::ClassroomServer(ServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

ClassroomServer::~ClassroomServer() {
  Stop();
}

bool ClassroomServer::Open(std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  std::lock_guard lock(impl_->lifecycle);
  if (impl_->opened) return true;
  if (impl_->options.databasePath.empty()) {
    *error = "no database file was given";
    return false;
  }
  if (!impl_->db.Open(impl_->options.databasePath, error) || !impl_->store.CreateSchema(error) ||
      !impl_->reports.CreateSchema(error)) {
    impl_->db.Close();
    return false;
  }
  if (!impl_->options.seedFile.empty()) {
    std::optional<std::vector<NewClass>> classes = ReadSeedFile(impl_->options.seedFile, error);
    if (!classes) return false;
    for (const NewClass& newClass : *classes) {
      if (impl_->store.FindClassByCode(newClass.code)) continue;  // the teacher's state stays
      if (!impl_->store.AddClass(newClass, error)) {
        *error = "seed file \"" + impl_->options.seedFile + "\": " + *error;
        return false;
      }
      impl_->Log("seeded class " + newClass.code);
    }
  }
  if (!impl_->auth.Load(error)) return false;
  impl_->opened = true;
  return true;
}

bool ClassroomServer::Start(std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (!Open(error)) return false;
  std::lock_guard lock(impl_->lifecycle);
  if (impl_->http) return true;

  auto http = std::make_unique<httplib::Server>();
  const ServerOptions& options = impl_->options;
  size_t threads = static_cast<size_t>(std::max(1, options.workerThreads));
  http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http->set_tcp_nodelay(true);  // small answers on kept-alive connections: no Nagle wait
  http->set_payload_max_length(options.maxBodyBytes);
  http->set_keep_alive_timeout(kKeepAliveSeconds);
  http->set_keep_alive_max_count(kKeepAliveRequests);
  size_t maxBody = options.maxBodyBytes;
  httplib::Server::HandlerWithResponse errorAnswer = [maxBody](const httplib::Request& request,
                                                               httplib::Response& response) {
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    ReplyError(response, response.status, DefaultMessage(response.status, request, maxBody));
    return httplib::Server::HandlerResponse::Handled;
  };
  http->set_error_handler(std::move(errorAnswer));
  LogFunction log = options.log;
  http->set_exception_handler(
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
  impl_->accounts.Register(*http);
  impl_->dashboard.Register(*http);
  impl_->page.Register(*http);

  int port = options.port;
  if (port == 0) {
    port = http->bind_to_any_port(options.host);
  } else if (!http->bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    *error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
    return false;
  }
  httplib::Server* server = http.get();
  impl_->listenerDone = false;
  impl_->listener = std::thread([server, done = &impl_->listenerDone] {
    server->listen_after_bind();
    *done = true;
  });
  // Connections made before the accept loop begins wait in the bound socket's queue.
  impl_->http = std::move(http);
  impl_->port = port;
  return true;
}

void ClassroomServer::Stop() {
  std::lock_guard lock(impl_->lifecycle);
  if (!impl_->http) return;
  // A stop that comes before the accept loop has begun is lost, so repeat it until it lands.
  while (!impl_->listenerDone) {
    impl_->http->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  impl_->listener.join();
  impl_->http.reset();
  impl_->port = 0;
}

bool ClassroomServer::IsRunning() const {
  std::lock_guard lock(impl_->lifecycle);
  return impl_->http != nullptr;
}

int ClassroomServer::Port() const {
  return impl_->port;
}

std::string ClassroomServer::BaseUrl() const {
  std::string host = impl_->options.host;
  if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(impl_->port);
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

std::optional<std::string> ClassroomServer::ResetTeacherToken(std::string* error) {
  if (!Open(error)) return std::nullopt;
  return impl_->auth.Reset(error);
}

bool ClassroomServer::AddClass(const NewClass& newClass, std::string* error) {
  if (!Open(error)) return false;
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

bool ClassroomServer::SetActivityOpen(const std::string& code, Activity activity, bool open,
                                      std::string* error) {
  if (!Open(error)) return false;
  std::optional<ClassInfo> info = impl_->ClassOf(code, error);
  if (!info) return false;
  if (impl_->store.SetActivityOpen(info->id, activity, open)) return true;
  if (error) *error = "the database failed";
  return false;
}

bool ClassroomServer::SetRegion(const std::string& code, const std::string& region,
                                std::string* error) {
  if (!Open(error)) return false;
  std::optional<ClassInfo> info = impl_->ClassOf(code, error);
  if (!info) return false;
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
  std::optional<ProgressInfo> progress = impl_->store.FindProgress(found->first.id);
  return progress ? impl_->reports.Journal(progress->studentId) : std::vector<JournalEntry>{};
}

std::string ClassroomServer::JournalText(const std::string& courseId,
                                         const std::string& userId) const {
  auto found = impl_->opened ? impl_->MemberOf(courseId, userId) : std::nullopt;
  if (!found) return "No member " + userId + " in course " + courseId + ".\n";
  std::string heading = "Digital journal of " + found->first.FullName() + ", class " +
                        found->second.code + " \"" + found->second.title + "\":";
  return FormatJournal(heading, Journal(courseId, userId));
}

int64_t ClassroomServer::ReportCount() const {
  return impl_->opened ? impl_->reports.Count() : 0;
}

}  // namespace server

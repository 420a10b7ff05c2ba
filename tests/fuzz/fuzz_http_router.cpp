// Raw HTTP requests into the services' router: the account service, the dashboard API and the
// teacher page registered on one server over a real SQLite file seeded with the demo class,
// the bytes read from memory instead of a socket.
#include <unistd.h>

#include <httplib.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/AccountService.h"
#include "server/ClassroomStore.h"
#include "server/DashboardApi.h"
#include "server/Database.h"
#include "server/HttpHelpers.h"
#include "server/ReportLog.h"
#include "server/SeedFile.h"
#include "server/TeacherAuth.h"
#include "server/TeacherPage.h"

namespace {

// One request's bytes, as a connection would deliver them.
class MemoryStream : public httplib::Stream {
 public:
  MemoryStream(const char* data, size_t size) : data_(data), size_(size) {}
  bool is_readable() const override { return at_ < size_; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, size_ - at_);
    std::copy(data_ + at_, data_ + at_ + n, ptr);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 50000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8080;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  bool done() const { return at_ >= size_; }

 private:
  const char* data_;
  size_t size_;
  size_t at_ = 0;
};

class Router : public httplib::Server {
 public:
  using httplib::Server::process_request;
};

struct Services {
  Services()
      : store(db),
        reports(db),
        auth(store),
        accounts(store, {}),
        dashboard(store, reports, {}),
        page(store, reports, auth, {}) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("reefscope-fuzz-router-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    std::string error;
    if (!db.Open(file.string(), &error) || !store.CreateSchema(&error) ||
        !reports.CreateSchema(&error) || !auth.Load(&error))
      std::abort();
    const auto classes = server::ReadSeedFile(
        std::string(REEFSCOPE_SOURCE_DIR) + "/content/classroom/demo.json", &error);
    if (!classes) std::abort();
    for (const auto& c : *classes) store.AddClass(c, &error);
    router.set_payload_max_length(size_t{4} << 20);
    router.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
          server::ReplyError(response, 500, "internal failure");
        });
    accounts.Register(router);
    dashboard.Register(router);
    page.Register(router);
  }
  server::Database db;
  server::ClassroomStore store;
  server::ReportLog reports;
  server::TeacherAuth auth;
  server::AccountService accounts;
  server::DashboardApi dashboard;
  server::TeacherPage page;
  Router router;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Services services;
  MemoryStream stream(reinterpret_cast<const char*>(data), size);
  // Requests kept alive one after another on the connection, as many as the bytes hold.
  for (int i = 0; i < 4 && !stream.done(); ++i) {
    bool closed = false;
    if (!services.router.process_request(stream, false, closed, nullptr) || closed) break;
  }
  return 0;
}

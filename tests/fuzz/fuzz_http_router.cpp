// Raw HTTP requests into the services: the classroom services run for real on 127.0.0.1 (front
// door, router, account service, dashboard API, teacher pages, a real SQLite file seeded with
// the demo class), and each input is sent as the bytes of one connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/ClassroomServer.h"

namespace {

using namespace std::chrono_literals;

server::ClassroomServer& Services() {
  static std::unique_ptr<server::ClassroomServer> services = [] {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("reefscope-fuzz-router-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    server::ServerOptions o;
    o.databasePath = (folder / "classroom.db").string();
    o.seedFile = std::string(REEFSCOPE_SOURCE_DIR) + "/content/classroom/demo.json";
    o.passphraseIterations = 1000;  // fuzzed sign-ins must not spend the run hashing
    o.readTimeout = 200ms;
    o.requestDeadline = 500ms;
    o.keepAliveTimeout = 200ms;
    o.writeTimeout = 500ms;
    auto s = std::make_unique<server::ClassroomServer>(o);
    std::string error;
    if (!s->Start(&error)) std::abort();
    return s;
  }();
  return *services;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int port = Services().Port();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  timeval wait{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    for (size_t sent = 0; sent < size;) {
      const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);  // the whole input is the connection: the services see its end
    char answer[4096];
    while (::recv(fd, answer, sizeof answer, 0) > 0) {
    }
  }
  ::close(fd);
  return 0;
}

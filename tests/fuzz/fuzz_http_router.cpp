// Raw HTTP into the services, without sockets: every route of the classroom services (account
// service, dashboard API, teacher pages, over a real SQLite file seeded with the demo class) is
// put on a router, and each input is one connection's bytes, cut into requests the way the
// front door cuts them and served one after another.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/ClassroomServer.h"
#include "server/MemoryStream.h"
#include "server/RequestHead.h"
#include "server/Router.h"

namespace {

constexpr size_t kMaxHeadBytes = 16 * 1024;  // as the front door allows
constexpr size_t kMaxBodyBytes = size_t{4} << 20;
constexpr int kMostRequests = 8;  // a connection sending more is still cut the same way

server::Router& Routes() {
  static std::unique_ptr<server::ClassroomServer> services;
  static std::unique_ptr<server::Router> router = [] {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("reefscope-fuzz-router-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    server::ServerOptions o;
    o.databasePath = (folder / "classroom.db").string();
    o.seedFile = std::string(REEFSCOPE_SOURCE_DIR) + "/content/classroom/demo.json";
    o.passphraseIterations = 1000;  // fuzzed sign-ins must not spend the run hashing
    o.maxBodyBytes = kMaxBodyBytes;
    services = std::make_unique<server::ClassroomServer>(o);
    auto r = std::make_unique<server::Router>();
    std::string error;
    if (!services->Route(*r, &error)) std::abort();
    return r;
  }();
  return *router;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  server::Router& router = Routes();
  std::string received(reinterpret_cast<const char*>(data), size);
  for (int served = 0; served < kMostRequests && !received.empty(); ++served) {
    const server::RequestHead head = server::ScanRequestHead(received, kMaxHeadBytes);
    if (head.state != server::HeadState::Complete || head.bodyBytes > kMaxBodyBytes) break;
    size_t headBytes = head.headBytes;
    if (head.expectsContinue) headBytes = server::RemoveExpectHeader(received, head);
    const size_t requestBytes = headBytes + head.bodyBytes;
    if (received.size() < requestBytes) break;  // the rest never came
    bool closed = false;
    {
      server::MemoryStream stream(std::string_view(received).substr(0, requestBytes));
      if (!router.Serve(stream, served + 1 == kMostRequests, closed)) break;
    }
    if (closed) break;
    received.erase(0, requestBytes);
  }
  return 0;
}

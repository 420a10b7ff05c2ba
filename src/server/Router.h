#pragma once
// The services' routes and HTTP reading and writing, without the library's own accept loop:
// the front door (HttpFront) decides when a request is whole and which thread serves it.

#include <httplib.h>

namespace server {

/// @brief The HTTP library's server used as a router only; never `listen` on it.
class Router : public httplib::Server {
 public:
  /// @brief Reads one request from `stream`, runs its route and writes the answer. True when
  /// the answer went out; `closed` is set when the request asked to close the connection.
  bool Serve(httplib::Stream& stream, bool closeAfter, bool& closed) {
    return process_request(stream, closeAfter, closed, nullptr);
  }
  /// @brief Marks the router as serving (`on`) or stopping: streamed answers (live pages) end
  /// once it stops.
  void SetServing(bool on, int listenFd) { svr_sock_ = on ? listenFd : INVALID_SOCKET; }
};

}  // namespace server

#pragma once
// The router's view of one connection while it serves one request: the request's bytes, which
// the front door has already received whole, then the socket for the answer.

#include <httplib.h>

#include <chrono>
#include <string>
#include <string_view>

namespace server {

/// @brief Where a connection comes from and goes to, as the router reports it.
struct ConnectionEnds {
  std::string remoteIp;
  int remotePort = 0;
  std::string localIp;
  int localPort = 0;
};

/// @brief A stream over a request held in memory and the connection's non-blocking socket.
/// Non-owning: the socket and the request text must outlive it.
class ConnectionStream : public httplib::Stream {
 public:
  /// @brief Serves `request` (a whole request) and writes to `fd`; a write that makes no
  /// progress for `writeTimeout` fails, so a reader that stopped reading lets the worker go.
  ConnectionStream(int fd, std::string_view request, const ConnectionEnds& ends,
                   std::chrono::milliseconds writeTimeout);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override;

 private:
  bool WaitWritable() const;

  int fd_;
  std::string_view request_;
  size_t offset_ = 0;
  const ConnectionEnds& ends_;
  std::chrono::milliseconds writeTimeout_;
};

}  // namespace server

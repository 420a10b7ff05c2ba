#pragma once
// The services' front door. One thread accepts connections and collects each request until it
// is whole, so a slow or idle client costs a socket and a buffer, never a worker; only whole
// requests go to the workers. It bounds how long a request may take to arrive, how many
// connections one address may hold, and how long an answer may take to leave.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/LogFunction.h"
#include "server/Router.h"
#include "server/WorkerPool.h"

namespace server {

/// @brief How the front door listens and what it allows.
struct FrontOptions {
  std::string host = "127.0.0.1";
  int port = 0;                                           ///< 0: any free port
  size_t workers = 64;                                    ///< threads serving whole requests
  size_t streamWorkers = 32;                              ///< live pages open at once
  size_t maxConnections = 2048;                           ///< all connections at once
  size_t maxConnectionsPerAddress = 64;                   ///< connections one address may hold
  std::chrono::milliseconds readTimeout{5000};            ///< longest silence inside a request
  std::chrono::milliseconds requestDeadline{10000};       ///< a whole request, from its first byte
  std::chrono::milliseconds keepAliveTimeout{5000};       ///< an idle connection between requests
  std::chrono::milliseconds writeTimeout{5000};           ///< an answer that makes no progress
  size_t maxHeadBytes = 16 * 1024;                        ///< longer heads are answered 431
  size_t maxBodyBytes = size_t{4} << 20;                  ///< larger bodies are answered 413
  size_t maxRequestsPerConnection = 10000;                ///< then the connection is closed
  std::function<bool(std::string_view target)> isStream;  ///< answers that stay open
  LogFunction log;
};

/// @brief Accepts connections and hands whole requests to `router`. Non-owning of the router,
/// which must outlive it; owns its sockets and threads.
class HttpFront {
 public:
  /// @brief A front door for `router`; nothing is bound yet.
  HttpFront(Router& router, FrontOptions options);
  /// @brief Stops.
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  /// @brief Binds the address and starts the threads. A port in use is refused (never shared
  /// with another server), with `error` saying so.
  bool Start(std::string* error);
  /// @brief Closes every connection and joins the threads; requests being served finish first.
  void Stop();
  /// @brief The bound port; 0 before `Start`.
  [[nodiscard]] int Port() const noexcept { return port_; }

 private:
  struct Connection;
  void Loop();
  void Accept();
  void Receive(Connection* connection);
  void Examine(Connection* connection);
  void Dispatch(Connection* connection, size_t requestBytes, bool stream);
  void Serve(Connection* connection, size_t requestBytes);
  void Returned(Connection* connection, bool keep);
  void TakeReturned();
  void CheckTimes();
  void Arm(Connection* connection);
  void Answer(Connection* connection, int status, std::string_view message);
  void Close(Connection* connection);
  void Refuse(int fd, const std::string& address, std::string_view why);
  void Note(const std::string& address, const std::string& line);

  Router& router_;
  FrontOptions options_;
  int listenFd_ = -1;
  int epollFd_ = -1;
  int wakeFd_ = -1;
  std::atomic<int> port_{0};
  std::atomic<bool> stopping_{false};
  std::thread loop_;
  std::unique_ptr<WorkerPool> workers_;
  std::unique_ptr<WorkerPool> streams_;

  // Owned by the loop thread; a connection being served is left alone until it is returned.
  std::unordered_map<Connection*, std::unique_ptr<Connection>> connections_;
  std::unordered_map<std::string, size_t> perAddress_;
  size_t serving_ = 0;
  std::chrono::steady_clock::time_point acceptPausedUntil_{};
  std::unordered_map<std::string, std::chrono::steady_clock::time_point> lastNote_;

  std::mutex returnedMutex_;  // guards returned_
  std::vector<std::pair<Connection*, bool>> returned_;
};

}  // namespace server

#pragma once
// A real HTTP server on 127.0.0.1 for tests: answers what a test tells it to and records every
// request byte for byte, multipart fields in the order they came over the wire.

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/WebRequest.h"

namespace platform {
/// @brief Lets test failures print form fields readably.
inline void PrintTo(const FormField& field, std::ostream* out) {
  *out << '{' << field.name << '=' << field.value << '}';
}
}  // namespace platform

namespace testsupport {

/// @brief One part of a multipart/form-data body.
struct MultipartPart {
  std::string name;
  std::string value;
  std::string filename;     // empty when the part has none
  std::string contentType;  // empty when the part has none
};

/// @brief A request as the server received it. Headers come sorted by name, and headers with an
/// empty value are dropped by the server library before they reach us.
struct RecordedRequest {
  std::string method;
  std::string path;    // without the query
  std::string target;  // as on the request line, query included
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;                  // raw bytes, multipart bodies included
  std::vector<MultipartPart> parts;  // wire order; empty unless multipart/form-data
  bool multipartBroken = false;      // a multipart body that did not parse

  /// @brief True when header `name` (any letter case) arrived.
  [[nodiscard]] bool HasHeader(std::string_view name) const;
  /// @brief The first value of header `name`; empty when it did not arrive.
  [[nodiscard]] std::string Header(std::string_view name) const;
  /// @brief The multipart fields as name and value, in wire order.
  [[nodiscard]] std::vector<platform::FormField> Fields() const;
};

/// @brief What the server answers.
struct LoopbackReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;
};

/// @brief Answers one request; runs on a server thread.
using LoopbackHandler = std::function<LoopbackReply(const RecordedRequest&)>;

/// @brief An HTTP server on 127.0.0.1 on a free port, listening from construction to
/// destruction. Requests with no handler get the fallback answer (404 unless changed). Serves
/// up to 32 connections at once; more wait until a kept-alive one idles out (1 s).
class LoopbackServer {
 public:
  /// @brief Starts listening; returns once the server accepts connections.
  LoopbackServer();
  /// @brief Lets held requests go and stops the server.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// @brief The port listened on.
  [[nodiscard]] int port() const noexcept;
  /// @brief "http://127.0.0.1:<port>" followed by `path`.
  [[nodiscard]] std::string Url(std::string_view path = {}) const;

  /// @brief Answers `method` requests to exactly `path` with `handler`.
  void On(std::string method, std::string path, LoopbackHandler handler);
  /// @brief Answers `method` requests to `path` always with `reply`.
  void Reply(std::string method, std::string path, LoopbackReply reply);
  /// @brief Answers `method` requests to `path` always with `status`, a plain text `body` and
  /// `headers`.
  void Reply(std::string method, std::string path, int status, std::string body,
             std::vector<std::pair<std::string, std::string>> headers = {});
  /// @brief The answer for requests no handler takes.
  void SetFallback(LoopbackReply reply);
  /// @brief The answer for requests no handler takes: `status` and a plain text `body`.
  void SetFallback(int status, std::string body);
  /// @brief Requests to `path` (any method) get no answer until ReleaseHeld or destruction.
  void Hold(std::string path);
  /// @brief Lets held requests answer, and stops holding.
  void ReleaseHeld();

  /// @brief Every request received so far, in arrival order.
  [[nodiscard]] std::vector<RecordedRequest> Requests() const;
  /// @brief The number of requests received so far.
  [[nodiscard]] size_t RequestCount() const;
  /// @brief Waits until `count` requests have arrived; false on timeout.
  bool WaitForRequests(size_t count,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// @brief A loopback port held bound but not listening, so connecting to it is refused at once.
class ClosedPort {
 public:
  /// @brief Reserves a free loopback port.
  ClosedPort();
  /// @brief Frees the port.
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  /// @brief The refused port.
  [[nodiscard]] int port() const noexcept { return port_; }
  /// @brief "http://127.0.0.1:<port>" followed by `path`.
  [[nodiscard]] std::string Url(std::string_view path = {}) const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

/// @brief Splits a multipart/form-data body into its parts; false when it is malformed.
bool ParseMultipart(std::string_view contentType, std::string_view body,
                    std::vector<MultipartPart>& parts);

}  // namespace testsupport

// The packaged httplib library is built with these; the header must agree or its types differ.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <httplib.h>

namespace testsupport {

namespace {

// Carries a form's real content type from the pre-routing handler to Record, which takes it out
// again so that tests never see it.
constexpr const char* kHiddenType = "X-Loopback-Form-Type";
// A held request keeps its thread while it waits, so this also limits how many can be held while
// others are still answered.
constexpr size_t kServerThreads = 32;

// Changes ASCII letters only and ignores the locale, which is enough for header names; other bytes
// pass through as they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Unquote(std::string_view value) {
  value = Trim(value);
  // The size check keeps a lone quote from counting as both the opening and the closing one. A
  // value of two quotes becomes empty.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Reads `key=value` parameters after the first ';' of a header value.
std::map<std::string, std::string> Parameters(std::string_view headerValue) {
  // For `form-data; name="file"; filename="a.png"` the result is name = file and filename = a.png.
  // Keys are lowercased, items without '=' are skipped, and a repeated key keeps its last value.
  std::map<std::string, std::string> out;
  size_t pos = headerValue.find(';');
  while (pos != std::string_view::npos) {
    const size_t next = headerValue.find(';', pos + 1);
    std::string_view item = headerValue.substr(
        pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
    const size_t eq = item.find('=');
    if (eq != std::string_view::npos) {
      out[Lower(Trim(item.substr(0, eq)))] = Unquote(item.substr(eq + 1));
    }
    pos = next;
  }
  return out;
}

LoopbackReply TextReply(int status, std::string body,
                        std::vector<std::pair<std::string, std::string>> headers = {}) {
  LoopbackReply reply;
  reply.status = status;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Only `text` is lowercased, so `prefix` must be given in lower case or it never matches.
  return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

// Walks the body from delimiter to delimiter and succeeds only on reaching the closing one. On
// failure `parts` still holds the parts completed before the break.
bool ParseMultipart(std::string_view contentType, std::string_view body,
                    std::vector<MultipartPart>& parts) {
  parts.clear();
  const auto params = Parameters(contentType);
  const auto boundary = params.find("boundary");
  if (boundary == params.end() || boundary->second.empty()) return false;
  const std::string delimiter = "--" + boundary->second;
  // The line break before a delimiter belongs to the delimiter, so it stays out of the value,
  // while a line break the value itself ends with is kept.
  const std::string separator = "\r\n" + delimiter;

  if (body.substr(0, delimiter.size()) != delimiter) return false;
  size_t pos = delimiter.size();
  for (;;) {
    // At the very end of the body substr gives an empty view, which matches neither test, so a
    // body cut off after a delimiter is refused.
    if (body.substr(pos, 2) == "--") return true;  // closing delimiter
    if (body.substr(pos, 2) != "\r\n") return false;
    pos += 2;
    const size_t headersEnd = body.find("\r\n\r\n", pos);
    if (headersEnd == std::string_view::npos) return false;
    MultipartPart part;
    std::string_view headerBlock = body.substr(pos, headersEnd - pos);
    while (!headerBlock.empty()) {
      const size_t lineEnd = headerBlock.find("\r\n");
      std::string_view line = headerBlock.substr(0, lineEnd);
      // The block stops short of the blank line, so its last header has no line break after it;
      // the empty view then ends the loop.
      headerBlock =
          lineEnd == std::string_view::npos ? std::string_view{} : headerBlock.substr(lineEnd + 2);
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) return false;
      const std::string name = Lower(Trim(line.substr(0, colon)));
      const std::string_view value = Trim(line.substr(colon + 1));
      if (name == "content-disposition") {
        auto disposition = Parameters(value);
        // Looking up a missing parameter yields an empty string, so a plain field ends up with an
        // empty filename.
        part.name = disposition["name"];
        part.filename = disposition["filename"];
      } else if (name == "content-type") {
        part.contentType = std::string(value);
      }
    }
    // Skips the four bytes of the blank line. With boundary B and one header line of 40
    // characters, headers start at 5 and end at 45, and the content starts at 49; a one-byte value
    // ends at 50, and the next check is at 55.
    const size_t contentStart = headersEnd + 4;
    const size_t contentEnd = body.find(separator, contentStart);
    if (contentEnd == std::string_view::npos) return false;
    part.value = std::string(body.substr(contentStart, contentEnd - contentStart));
    parts.push_back(std::move(part));
    pos = contentEnd + separator.size();
  }
}

// Tells a header that was sent empty from one that was not sent, which Header cannot, as it
// returns an empty text for both.
bool RecordedRequest::HasHeader(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const auto& header : headers) {
    if (Lower(header.first) == wanted) return true;
  }
  return false;
}

std::string RecordedRequest::Header(std::string_view name) const {
  const std::string wanted = Lower(name);
  for (const auto& header : headers) {
    if (Lower(header.first) == wanted) return header.second;
  }
  return {};
}

// Parts are filled for multipart bodies only, so a URL-encoded form gives no fields here; its text
// is in `body`.
std::vector<platform::FormField> RecordedRequest::Fields() const {
  std::vector<platform::FormField> fields;
  for (const MultipartPart& part : parts) fields.push_back({part.name, part.value});
  return fields;
}

// httplib listens with a backlog of five, so a burst of connections overflows it and the
// dropped ones retry a second later; this reaches the socket to widen it.
struct WideServer : httplib::Server {
  // Needs a bound socket, so it comes after bind_to_any_port. Calling listen again on a listening
  // socket just changes its backlog.
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

// State shared between the test's thread and the server's threads. The mutex guards everything
// from `requests` down; `port` is set before the thread starts and only read afterwards.
struct LoopbackServer::Impl {
  WideServer server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;
  // Signals new requests, releases and shutdown alike, so every wait on it checks its own
  // condition again.
  mutable std::condition_variable changed;
  std::vector<RecordedRequest> requests;
  std::map<std::pair<std::string, std::string>, LoopbackHandler> handlers;
  LoopbackReply fallback = TextReply(404, "not found");
  std::set<std::string> held;
  bool stopping = false;

  RecordedRequest Record(const httplib::Request& req) {
    // Put the form type back before anyone looks at the headers.
    auto& headers = const_cast<httplib::Request&>(req).headers;
    if (auto hidden = headers.find(kHiddenType); hidden != headers.end()) {
      // Copied first, because the erase destroys the string `hidden` points to.
      std::string type = hidden->second;
      headers.erase(hidden);
      if (auto it = headers.find("Content-Type"); it != headers.end()) it->second = type;
    }
    RecordedRequest record;
    record.method = req.method;
    record.path = req.path;
    record.target = req.target;
    record.body = req.body;
    for (const auto& [name, value] : req.headers) {
      // httplib files the peer's address among the headers; it never came over the wire.
      if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
          name == "LOCAL_PORT") {
        continue;
      }
      record.headers.emplace_back(name, value);
    }
    const std::string type = req.get_header_value("Content-Type");
    if (StartsWithNoCase(type, "multipart/form-data")) {
      // A malformed form is recorded and flagged rather than refused, so a test can examine what
      // was sent.
      record.multipartBroken = !ParseMultipart(type, record.body, record.parts);
    }
    return record;
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest record = Record(req);
    LoopbackHandler handler;
    LoopbackReply reply;
    {
      std::unique_lock lock(mutex);
      // Recorded before the wait below, so WaitForRequests can see a request that is still being
      // held.
      requests.push_back(record);
      changed.notify_all();
      changed.wait(lock, [&] { return stopping || !held.contains(record.path); });
      // Looked up after the wait, so a handler set while the request was held is the one that
      // answers it.
      auto it = handlers.find({record.method, record.path});
      if (it != handlers.end()) {
        handler = it->second;
      } else {
        reply = fallback;
      }
    }
    // Runs outside the lock, so a handler may call back into the server, and handlers for
    // simultaneous requests may overlap.
    if (handler) reply = handler(record);
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    res.set_content(reply.body, reply.contentType);
  }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  // The lambdas below keep this reference; it stays valid because Impl lives on the heap until the
  // destructor has joined the thread.
  Impl& impl = *impl_;
  // httplib files multipart parts by field name; hiding the form type while it reads the body
  // hands us the raw bytes, from which the parts come in wire order.
  impl.server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    auto& headers = const_cast<httplib::Request&>(req).headers;
    auto it = headers.find("Content-Type");
    if (it != headers.end() && StartsWithNoCase(it->second, "multipart/form-data")) {
      std::string type = it->second;
      it->second = "application/octet-stream";
      headers.emplace(kHiddenType, std::move(type));
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  auto handle = [&impl](const httplib::Request& req, httplib::Response& res) {
    impl.Handle(req, res);
  };
  // The routes accept any path, so choosing a handler or the fallback is left entirely to Handle.
  impl.server.Get(".*", handle);
  impl.server.Post(".*", handle);
  impl.server.Put(".*", handle);
  impl.server.Patch(".*", handle);
  impl.server.Delete(".*", handle);
  impl.server.Options(".*", handle);

  // Each kept-alive client connection holds a server thread, so give bursts room.
  impl.server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  impl.server.set_keep_alive_timeout(1);
  impl.server.set_tcp_nodelay(true);  // answers go out whole, without a delayed-ack wait
  // Binding happens on this thread, so the port is known before the constructor returns. The
  // system picks a free one, which lets test programs run side by side.
  impl.port = impl.server.bind_to_any_port("127.0.0.1");
  if (impl.port <= 0) throw std::runtime_error("loopback server could not bind");
  impl.server.WidenBacklog();
  impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
  // httplib's stop does nothing to a server that is not yet running, so waiting here keeps a quick
  // destruction from joining a thread that was never told to end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!impl.server.is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The order matters: held requests are woken first, since the server finishes its handlers before
// the thread ends and one still waiting would block the join. Whatever a handler refers to must
// live until then.
LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int LoopbackServer::port() const noexcept {
  return impl_->port;
}

std::string LoopbackServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

// Matches method and path exactly, without the query. A second call for the same pair replaces the
// first, and the lock allows changes while requests arrive.
void LoopbackServer::On(std::string method, std::string path, LoopbackHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handlers[{std::move(method), std::move(path)}] = std::move(handler);
}

void LoopbackServer::Reply(std::string method, std::string path, LoopbackReply reply) {
  // The handler owns the reply and returns a copy each time, so it answers any number of requests.
  On(std::move(method), std::move(path),
     [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void LoopbackServer::Reply(std::string method, std::string path, int status, std::string body,
                           std::vector<std::pair<std::string, std::string>> headers) {
  Reply(std::move(method), std::move(path), TextReply(status, std::move(body), std::move(headers)));
}

void LoopbackServer::SetFallback(int status, std::string body) {
  SetFallback(TextReply(status, std::move(body)));
}

void LoopbackServer::SetFallback(LoopbackReply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(reply);
}

// Covers every method on the path, but only requests that have not yet passed the wait in Handle,
// so call it before sending.
void LoopbackServer::Hold(std::string path) {
  std::lock_guard lock(impl_->mutex);
  impl_->held.insert(std::move(path));
}

void LoopbackServer::ReleaseHeld() {
  {
    std::lock_guard lock(impl_->mutex);
    // Forgets all held paths, so later requests to them go straight through until Hold is called
    // again.
    impl_->held.clear();
  }
  impl_->changed.notify_all();
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  // Returns a copy made under the lock, since server threads may go on adding to the list.
  return impl_->requests;
}

size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

// Counts from the server's start, not from this call: after two requests, waiting for one more
// takes a count of 3. False means the time ran out first.
bool LoopbackServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

// Binds a port but never listens on it, so connections are refused, while the open socket keeps
// others from taking the port.
ClosedPort::ClosedPort() {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) throw std::runtime_error("closed port: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  // Port 0 asks the system to choose, and getsockname writes the choice back into `address`. The
  // socket is closed by hand on failure because a throwing constructor gets no destructor call.
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(socket_);
    throw std::runtime_error("closed port: could not bind");
  }
  // The port is stored in network byte order: 8080 read unconverted on a little-endian machine
  // would be 36895.
  port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
  if (socket_ >= 0) ::close(socket_);
}

std::string ClosedPort::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace testsupport

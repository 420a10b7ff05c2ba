/*
 * Runs an epoll loop on one thread that gathers bytes per connection and hands each request to a
 * worker pool once it is whole. Control passes through Accept, Receive, Examine and Dispatch on
 * the loop thread, Serve and Returned on a worker, then TakeReturned on the loop again, which
 * looks at leftover bytes or waits for more. While busy is set, the connection's buffer belongs to
 * its worker. The connection maps are touched by the loop thread alone and need no lock; the
 * returned_ list crosses threads and has one.
 */
#include "server/HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/ConnectionStream.h"
#include "server/RequestHead.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// Tags for the two descriptors that are not connections.
char kListenTag;
// The address is what counts, not the value: epoll hands back data.ptr and Loop compares it with
// these two before treating it as a Connection.
char kWakeTag;

// Upper bound on one epoll_wait, so time limits are noticed roughly this much late even when no
// socket stirs.
constexpr std::chrono::milliseconds kTick{100};

// The default covers 503, the remaining status used here; a new status needs its own case or it
// goes out with that text.
std::string StatusText(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Service Unavailable";
  }
}

// A short answer written by the door itself, before any route runs; the connection closes after.
std::string ShortAnswer(int status, std::string_view message) {
  // The message is placed between the quotes as it is, so callers must pass text that needs no
  // JSON escaping.
  std::string body = "{\"error\":\"" + std::string(message) + "\"}";
  std::string text =
      "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nConnection: close\r\n";
  if (status == 503) text += "Retry-After: 1\r\n";
  return text + "\r\n" + body;
}

// Runs on the loop thread for most callers, so it must not block; on an error or a full buffer the
// rest is dropped. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE
// that would end the process.
void SendBestEffort(int fd, std::string_view text) {
  // Non-blocking: whatever fits in the socket's buffer goes; a short answer always fits.
  while (!text.empty()) {
    ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// Fills in each side whose lookup succeeds and leaves the other's fields as they were.
void Ends(int fd, ConnectionEnds* ends) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  char text[INET6_ADDRSTRLEN] = {};
  auto read = [&](std::string* ip, int* port) {
    if (address.ss_family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(&address);
      inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      *port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
      inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
      *port = ntohs(in6->sin6_port);
    }
    *ip = text;
  };
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    read(&ends->remoteIp, &ends->remotePort);
  }
  // The call above overwrote length with the size it stored, so it is reset to the full buffer.
  length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    read(&ends->localIp, &ends->localPort);
  }
}

// Tries the resolved addresses in order and keeps the first that binds and listens. Returns a
// non-blocking descriptor the caller must close, or -1 with error set.
int Listen(const std::string& host, int port, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // With a null host, AI_PASSIVE yields the wildcard address, so an empty host listens on all
  // interfaces.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    *error = "cannot listen on " + host + ": " + gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  int lastError = 0;
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    // Address reuse lets a restarted server bind at once; port sharing is never asked for,
    // so a second server on the same port fails here instead of taking part of the traffic.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
      // Saved before close, which may change errno.
      lastError = errno;
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    *error = lastError == EADDRINUSE
                 ? "port " + std::to_string(port) + " on " + host +
                       " is already in use (is another reefscope-server running?)"
                 : "cannot listen on " + host + ":" + std::to_string(port) + ": " +
                       std::strerror(lastError);
  }
  return fd;
}

}  // namespace

// Lives in connections_ under its own address, so raw pointers to it stay valid until Close, even
// when the map rehashes.
struct HttpFront::Connection {
  int fd = -1;
  ConnectionEnds ends;
  // May hold more than one request when the client sends ahead.
  std::string received;
  Clock::time_point since;     // the first byte of the request now arriving, or the idle start
  Clock::time_point lastByte;  // the latest byte of the request now arriving
  bool receiving = false;      // some of a request has arrived
  bool continued = false;      // "100 Continue" was sent for the request now arriving
  bool busy = false;           // a worker is serving it; the loop leaves it alone
  // Requests finished so far, compared with maxRequestsPerConnection.
  size_t served = 0;
};

HttpFront::HttpFront(Router& router, FrontOptions options)
    : router_(router), options_(std::move(options)) {}

HttpFront::~HttpFront() {
  Stop();
}

// Sets up the socket, epoll, the pools and then the loop thread, which posts to the pools and so
// must start last. A failure returns false with no thread started.
bool HttpFront::Start(std::string* error) {
  listenFd_ = Listen(options_.host, options_.port, error);
  if (listenFd_ < 0) return false;
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  // Reads the port back from the socket, because port 0 makes the system choose one.
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epollFd_ < 0 || wakeFd_ < 0) {
    *error = std::string("cannot watch connections: ") + std::strerror(errno);
    Stop();
    return false;
  }
  epoll_event listenEvent{EPOLLIN, {.ptr = &kListenTag}};
  epoll_event wakeEvent{EPOLLIN, {.ptr = &kWakeTag}};
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listenEvent);
  epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &wakeEvent);
  router_.SetServing(true, listenFd_);
  workers_ = std::make_unique<WorkerPool>(options_.workers);
  streams_ = std::make_unique<WorkerPool>(options_.streamWorkers);
  stopping_ = false;
  loop_ = std::thread([this] { Loop(); });
  return true;
}

// The loop is joined first, as it leaves only when no request is being served. The pools stop
// next, and the descriptors close last: a worker may still be writing to wakeFd_ after the loop
// has taken its connection back. A second call finds nothing left to do.
void HttpFront::Stop() {
  if (loop_.joinable()) {
    // Set before the wake-up write, so the loop sees it when it wakes.
    stopping_ = true;
    router_.SetServing(false, -1);
    uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
    loop_.join();
  }
  if (workers_) workers_->Stop();
  if (streams_) streams_->Stop();
  workers_.reset();
  streams_.reset();
  for (int* fd : {&listenFd_, &epollFd_, &wakeFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  port_ = 0;
}

void HttpFront::Loop() {
  std::vector<epoll_event> events(256);
  Clock::time_point lastCheck = Clock::now();
  bool closing = false;
  // Jobs hold raw Connection pointers, so after a stop the loop keeps running until each one has
  // been returned.
  while (!stopping_ || serving_ > 0) {
    if (stopping_ && !closing) {
      closing = true;
      epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
      // Idle and half-received connections close now; served ones are woken from their
      // reads and writes, and close when they come back.
      std::vector<Connection*> idle;
      for (auto& [key, connection] : connections_) {
        if (connection->busy) {
          ::shutdown(connection->fd, SHUT_RDWR);
        } else {
          idle.push_back(key);
        }
      }
      // Gathered first, because Close erases from the map being walked above.
      for (Connection* connection : idle) Close(connection);
    }
    int count = epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()),
                           static_cast<int>(kTick.count()));
    for (int i = 0; i < count; ++i) {
      void* tag = events[size_t(i)].data.ptr;
      if (tag == &kListenTag) {
        if (!stopping_) Accept();
      } else if (tag == &kWakeTag) {
        uint64_t value = 0;
        // Resets the counter; without this the level-triggered descriptor would report itself
        // ready on every wait.
        [[maybe_unused]] ssize_t ignored = ::read(wakeFd_, &value, sizeof value);
        TakeReturned();
      } else {
        Receive(static_cast<Connection*>(tag));
      }
    }
    Clock::time_point now = Clock::now();
    if (now - lastCheck >= kTick) {
      lastCheck = now;
      // Runs after the whole batch of events, so connections closed here leave no dangling pointer
      // in it.
      CheckTimes();
      // Also collects finished connections on the tick, independently of the wake-up descriptor.
      TakeReturned();
    }
  }
}

// Accepts until the queue is empty. A connection is counted for its address only after both limits
// pass, so a refused one leaves no count behind.
void HttpFront::Accept() {
  for (;;) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: stop accepting for a moment rather than spin on the queue.
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
        // CheckTimes puts the listening socket back once this time has passed; waiting clients
        // stay in the kernel's queue until then.
        acceptPausedUntil_ = Clock::now() + std::chrono::milliseconds(200);
        Note("", "front door: out of file descriptors; accepting again shortly");
      }
      return;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    Ends(fd, &connection->ends);
    const std::string& address = connection->ends.remoteIp;
    if (connections_.size() >= options_.maxConnections) {
      Refuse(fd, address, "the services are serving as many connections as they can");
      continue;
    }
    if (perAddress_[address] >= options_.maxConnectionsPerAddress) {
      Refuse(fd, address, "too many connections from this address");
      continue;
    }
    ++perAddress_[address];
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Starts the idle clock, so a client that connects and sends nothing is closed after
    // keepAliveTimeout.
    connection->since = Clock::now();
    // Taken before the move below empties the unique_ptr.
    Connection* key = connection.get();
    connections_.emplace(key, std::move(connection));
    // One-shot: after one event the socket stays silent until Arm. This keeps events away while a
    // worker holds the connection, and gives a batch at most one event per connection.
    epoll_event event{EPOLLIN | EPOLLRDHUP | EPOLLONESHOT, {.ptr = key}};
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
  }
}

void HttpFront::Refuse(int fd, const std::string& address, std::string_view why) {
  SendBestEffort(fd, ShortAnswer(503, why));
  ::close(fd);
  Note(address, "front door: refused a connection from " + address + ": " + std::string(why));
}

// Loop thread only. Notes with an empty address share one entry and so one ten-second limit.
void HttpFront::Note(const std::string& address, const std::string& line) {
  // One line per address in ten seconds: a flood must not flood the log too.
  Clock::time_point now = Clock::now();
  auto [entry, added] = lastNote_.emplace(address, now);
  if (!added && now - entry->second < std::chrono::seconds(10)) return;
  entry->second = now;
  // Comes after the last use of entry, which clearing invalidates.
  if (lastNote_.size() > 4096) lastNote_.clear();
  if (options_.log) options_.log(line);
}

// Needed after each event that leaves the connection waiting for bytes; without it the client
// would never be heard again.
void HttpFront::Arm(Connection* connection) {
  epoll_event event{EPOLLIN | EPOLLRDHUP | EPOLLONESHOT, {.ptr = connection}};
  epoll_ctl(epollFd_, EPOLL_CTL_MOD, connection->fd, &event);
}

// Reads until the socket is drained or the buffer passes the limit. With the defaults that is
// 16384 + 4194304 = 4210688 bytes, exceeded by at most one 64 KiB chunk.
void HttpFront::Receive(Connection* connection) {
  char chunk[64 * 1024];
  size_t limit = options_.maxHeadBytes + options_.maxBodyBytes;
  for (;;) {
    ssize_t n = ::recv(connection->fd, chunk, sizeof chunk, 0);
    if (n > 0) {
      Clock::time_point now = Clock::now();
      if (!connection->receiving) {
        connection->receiving = true;
        connection->since = now;
      }
      connection->lastByte = now;
      connection->received.append(chunk, static_cast<size_t>(n));
      if (connection->received.size() > limit) break;  // Examine answers it as too large
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Close(connection);  // closed by the client, or failed
    return;
  }
  Examine(connection);
}

// Decides what the gathered bytes amount to: wait for more, refuse and close, or dispatch. Answer
// frees the connection and Dispatch may hand it to a worker, so nothing may touch it after either.
void HttpFront::Examine(Connection* connection) {
  if (connection->received.empty()) return Arm(connection);
  RequestHead head = ScanRequestHead(connection->received, options_.maxHeadBytes);
  switch (head.state) {
    case HeadState::Incomplete:
      return Arm(connection);
    case HeadState::TooLarge:
      return Answer(connection, 431, "the request head is too long");
    case HeadState::Malformed:
      return Answer(connection, 400, "the request could not be read");
    case HeadState::Chunked:
      return Answer(connection, 411, "send the body with a Content-Length");
    case HeadState::Complete:
      break;
  }
  // Checked from the declared length, before any "100 Continue", so an oversized body is refused
  // without inviting the client to send it.
  if (head.bodyBytes > options_.maxBodyBytes) {
    return Answer(
        connection, 413,
        "the request body is larger than " + std::to_string(options_.maxBodyBytes) + " bytes");
  }
  size_t headBytes = head.headBytes;
  if (head.expectsContinue) {
    // The sums below use the returned head size, since the buffer has been edited and
    // head.headBytes no longer fits it.
    headBytes = RemoveExpectHeader(connection->received, head);
    // A client that already sent the whole body needs no invitation.
    if (connection->received.size() < headBytes + head.bodyBytes && !connection->continued) {
      connection->continued = true;
      SendBestEffort(connection->fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
  }
  // A 200-byte head and a 50-byte body make 250. If 300 bytes have arrived, 250 are served and the
  // other 50 stay as the start of the next request.
  size_t requestBytes = headBytes + head.bodyBytes;
  if (connection->received.size() < requestBytes) return Arm(connection);
  bool stream = options_.isStream && options_.isStream(head.target);
  Dispatch(connection, requestBytes, stream);
}

// Streams have a pool of their own, so long-lived answers do not use up the workers for ordinary
// requests. When TryPost declines, the bookkeeping is undone before Answer closes the connection.
void HttpFront::Dispatch(Connection* connection, size_t requestBytes, bool stream) {
  ++serving_;
  connection->busy = true;
  auto job = [this, connection, requestBytes] { Serve(connection, requestBytes); };
  if (!stream) return workers_->Post(std::move(job));
  if (streams_->TryPost(std::move(job))) return;
  --serving_;
  connection->busy = false;
  Answer(connection, 503, "as many live pages are open as the services keep; try again soon");
}

// Runs on a worker. The stream views the received buffer without copying, which works because the
// loop appends nothing while busy is set.
void HttpFront::Serve(Connection* connection, size_t requestBytes) {
  bool closed = false;
  // With a limit of 10000, the request that finds served at 9999 is the last, and the router is
  // told so before it answers.
  bool closeAfter = stopping_ || connection->served + 1 >= options_.maxRequestsPerConnection;
  bool answered = false;
  {
    ConnectionStream stream(connection->fd,
                            std::string_view(connection->received).substr(0, requestBytes),
                            connection->ends, options_.writeTimeout);
    answered = router_.Serve(stream, closeAfter, closed);
  }
  // Waits until the stream above is destroyed, since erasing shifts the bytes it views.
  connection->received.erase(0, requestBytes);
  ++connection->served;
  // Must come last: the loop may free the connection as soon as it is listed.
  Returned(connection, answered && !closed && !closeAfter);
}

void HttpFront::Returned(Connection* connection, bool keep) {
  {
    std::lock_guard lock(returnedMutex_);
    returned_.emplace_back(connection, keep);
  }
  // Several writes may merge into one wake-up; nothing is lost, because TakeReturned takes the
  // whole list.
  uint64_t one = 1;
  [[maybe_unused]] ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
}

void HttpFront::TakeReturned() {
  std::vector<std::pair<Connection*, bool>> returned;
  {
    std::lock_guard lock(returnedMutex_);
    // Swapping keeps the lock short, so workers can return connections while these are examined.
    returned.swap(returned_);
  }
  for (auto [connection, keep] : returned) {
    --serving_;
    connection->busy = false;
    if (!keep || stopping_) {
      Close(connection);
      continue;
    }
    connection->receiving = !connection->received.empty();
    connection->continued = false;
    // Restarts both clocks, so the time spent serving does not count against the next request or
    // the idle limit.
    connection->since = connection->lastByte = Clock::now();
    Examine(connection);  // a request sent right behind the last one is served at once
  }
}

// Applies the time limits to connections no worker holds. With the defaults, a client sending a
// byte at 0, 4 and 8 seconds never breaks the 5-second silence limit, but is answered 408 once 10
// seconds have passed since the first byte.
void HttpFront::CheckTimes() {
  Clock::time_point now = Clock::now();
  if (acceptPausedUntil_ != Clock::time_point{} && now >= acceptPausedUntil_ && !stopping_) {
    acceptPausedUntil_ = {};
    epoll_event listenEvent{EPOLLIN, {.ptr = &kListenTag}};
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &listenEvent);
  }
  std::vector<Connection*> late;
  std::vector<Connection*> idle;
  for (auto& [key, connection] : connections_) {
    if (connection->busy) continue;
    if (connection->receiving) {
      if (now - connection->since > options_.requestDeadline ||
          now - connection->lastByte > options_.readTimeout) {
        late.push_back(key);
      }
    } else if (now - connection->since > options_.keepAliveTimeout) {
      idle.push_back(key);
    }
  }
  for (Connection* connection : late) {
    // Logged before Answer, which frees the connection and its address text.
    Note(connection->ends.remoteIp, "front door: closed a connection from " +
                                        connection->ends.remoteIp +
                                        ": its request did not arrive in time");
    Answer(connection, 408, "the request did not arrive in time");
  }
  for (Connection* connection : idle) Close(connection);
}

void HttpFront::Answer(Connection* connection, int status, std::string_view message) {
  SendBestEffort(connection->fd, ShortAnswer(status, message));
  Close(connection);
}

// Loop thread only, and not for a busy connection, whose worker still uses it. The pointer is
// looked up before it is followed, so an unknown one is ignored.
void HttpFront::Close(Connection* connection) {
  auto found = connections_.find(connection);
  if (found == connections_.end()) return;
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, connection->fd, nullptr);
  ::shutdown(connection->fd, SHUT_RDWR);
  ::close(connection->fd);
  auto count = perAddress_.find(connection->ends.remoteIp);
  // Dropping entries at zero keeps the map to addresses that hold a connection now.
  if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
  // Frees the Connection, so it follows the last use of its descriptor and address.
  connections_.erase(found);
}

}  // namespace server

/*
 * Feeds an HTTP router a request already held in memory and sends its answer to a socket. Reads
 * advance an offset through the text and never touch the socket, while writes wait on it with poll
 * when it is full.
 */
#include "server/ConnectionStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {

// Keeps a reference to ends, so that object must outlive the stream too.
ConnectionStream::ConnectionStream(int fd, std::string_view request, const ConnectionEnds& ends,
                                   std::chrono::milliseconds writeTimeout)
    : fd_(fd), request_(request), ends_(ends), writeTimeout_(writeTimeout) {}

bool ConnectionStream::is_readable() const {
  return offset_ < request_.size();
}

bool ConnectionStream::WaitWritable() const {
  pollfd ready{fd_, POLLOUT, 0};
  int rc = 0;
  do {
    rc = ::poll(&ready, 1, static_cast<int>(writeTimeout_.count()));
  } while (rc < 0 && errno == EINTR);
  // A hang-up or error counts as not writable even when POLLOUT is set; rc is 0 on timeout.
  return rc > 0 && (ready.revents & POLLOUT) != 0 && (ready.revents & (POLLERR | POLLHUP)) == 0;
}

bool ConnectionStream::is_writable() const {
  return WaitWritable();
}

// Returns 0 once the request is used up. The offset never passes the size, so the subtraction
// can't wrap.
ssize_t ConnectionStream::read(char* ptr, size_t size) {
  // The front door hands over exactly one request; there is nothing to read past it.
  size_t count = std::min(size, request_.size() - offset_);
  std::memcpy(ptr, request_.data() + offset_, count);
  offset_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  size_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
    ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable()) return -1;
    } else {
      return -1;
    }
  }
  return static_cast<ssize_t>(sent);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = ends_.remoteIp;
  port = ends_.remotePort;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  ip = ends_.localIp;
  port = ends_.localPort;
}

socket_t ConnectionStream::socket() const {
  return fd_;
}

}  // namespace server

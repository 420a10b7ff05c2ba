#include "platform/launch/LaunchSocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/base/Log.h"

namespace platform {
namespace {

constexpr auto kSilentSenderLimit = std::chrono::seconds(2);
constexpr int kMostAcceptedAtOnce = 16;
// A launch is a person's doing: looking for one a hundred times a second is soon enough, and a
// headless game, whose frames take microseconds, need not spend a system call on each.
constexpr auto kLookInterval = std::chrono::milliseconds(10);

// The socket's address. A data folder deep enough to overflow the address field is reached
// through a descriptor of the folder instead; `folderFd` keeps it open while it is used.
struct SocketAddress {
  sockaddr_un addr{};
  int folderFd = -1;
  ~SocketAddress() {
    if (folderFd >= 0) close(folderFd);
  }
};

bool MakeAddress(const std::filesystem::path& file, SocketAddress& out, std::string* error) {
  out.addr.sun_family = AF_UNIX;
  std::string name = file.string();
  if (name.size() >= sizeof out.addr.sun_path) {
    out.folderFd = open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (out.folderFd < 0) {
      *error = "cannot open " + file.parent_path().string() + ": " + std::strerror(errno);
      return false;
    }
    name = "/proc/self/fd/" + std::to_string(out.folderFd) + "/" + file.filename().string();
  }
  std::memcpy(out.addr.sun_path, name.c_str(), name.size() + 1);
  return true;
}

// The socket file's owner is the folder's owner; a sender running as someone else is not one
// of this user's own launches.
bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

}  // namespace

std::unique_ptr<LaunchSocket> LaunchSocket::Listen(const std::filesystem::path& folder,
                                                   std::string* error) {
  const std::filesystem::path file = folder / kFileName;
  SocketAddress where;
  if (!MakeAddress(file, where, error)) return nullptr;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("cannot make a socket: ") + std::strerror(errno);
    return nullptr;
  }
  unlink(file.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&where.addr), sizeof where.addr) != 0 ||
      chmod(file.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
    *error = "cannot listen on " + file.string() + ": " + std::strerror(errno);
    close(fd);
    unlink(file.c_str());
    return nullptr;
  }
  return std::unique_ptr<LaunchSocket>(new LaunchSocket(fd, file));
}

LaunchSocket::~LaunchSocket() {
  for (const Sender& s : senders_) close(s.fd);
  close(fd_);
  unlink(file_.c_str());
}

void LaunchSocket::AcceptWaiting() {
  for (int i = 0; i < kMostAcceptedAtOnce; ++i) {
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // nobody waiting (or a sender that gave up): nothing to do
    if (!SameUser(fd)) {
      Log::Warning("An address from another user's program was refused");
      close(fd);
      continue;
    }
    senders_.push_back({fd, {}, std::chrono::steady_clock::now()});
  }
}

std::vector<std::string> LaunchSocket::Take() {
  const auto now = std::chrono::steady_clock::now();
  if (senders_.empty() && now < nextLook_) return {};
  nextLook_ = now + kLookInterval;
  AcceptWaiting();
  std::vector<std::string> done;
  for (auto it = senders_.begin(); it != senders_.end();) {
    bool finished = false, dropped = false;
    char buf[2048];
    for (;;) {
      const ssize_t n = recv(it->fd, buf, sizeof buf, 0);
      if (n > 0) {
        it->data.append(buf, static_cast<size_t>(n));
        if (it->data.size() > kMaxAddressBytes) {
          Log::Warning("A handed-in address longer than " + std::to_string(kMaxAddressBytes) +
                       " bytes was dropped");
          dropped = true;
          break;
        }
        continue;
      }
      if (n == 0)
        finished = true;
      else if (errno == EINTR)
        continue;
      else if (errno != EAGAIN && errno != EWOULDBLOCK)
        dropped = true;
      break;
    }
    if (!finished && !dropped && now - it->since > kSilentSenderLimit) {
      Log::Warning("A launch that began handing in an address went silent; dropped");
      dropped = true;
    }
    if (finished || dropped) {
      if (finished && !it->data.empty()) done.push_back(std::move(it->data));
      close(it->fd);
      it = senders_.erase(it);
    } else {
      ++it;
    }
  }
  return done;
}

bool LaunchSocket::Send(const std::filesystem::path& folder, std::string_view address,
                        std::chrono::milliseconds patience, std::string* error) {
  if (address.size() > kMaxAddressBytes) {
    *error = "the address is longer than " + std::to_string(kMaxAddressBytes) + " bytes";
    return false;
  }
  const std::filesystem::path file = folder / kFileName;
  SocketAddress where;
  if (!MakeAddress(file, where, error)) return false;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      *error = std::string("cannot make a socket: ") + std::strerror(errno);
      return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&where.addr), sizeof where.addr) == 0) {
      size_t sent = 0;
      while (sent < address.size()) {
        const ssize_t n = send(fd, address.data() + sent, address.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      close(fd);
      if (sent == address.size()) return true;
      *error = "the game stopped taking the address part way";
      return false;
    }
    const int why = errno;
    close(fd);
    // Not there yet, or a file left by a game that ended and not yet replaced: wait a little.
    const bool worthWaiting = why == ENOENT || why == ECONNREFUSED || why == EAGAIN;
    if (!worthWaiting || std::chrono::steady_clock::now() >= deadline) {
      *error = "nothing listens on " + file.string() + ": " + std::strerror(why);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace platform

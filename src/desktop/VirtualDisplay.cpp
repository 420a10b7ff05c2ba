/*
 * Starts an Xvfb child process and learns its display number through a pipe. The constructor ends
 * either with a live pid_ and a name_, or with error_ set and no child left running; ok() tells
 * the two apart. Use must be called before a window is opened for DISPLAY to take effect there.
 */
#include "desktop/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace desktop {

std::string VirtualDisplay::FindXvfb() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const std::string path = std::string(dir) + "/Xvfb";
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

VirtualDisplay::VirtualDisplay(int width, int height) {
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    error_ = "Xvfb is not installed (Debian package xvfb)";
    return;
  }
  int fds[2];
  if (::pipe(fds) != 0) {
    error_ = "cannot make a pipe for Xvfb";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The descriptor number stays valid in Xvfb, since a plain pipe end survives both fork and exec.
  const std::string fd = std::to_string(fds[1]);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    // Quiet, local only, and it picks a free display number itself and writes it to the pipe.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    error_ = "cannot start Xvfb";
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Just the polls that bring nothing add to the count, so 100 of them, about 20 s, end the wait.
  for (int waited = 0; waited < 20000;) {
    if (::poll(&p, 1, 200) > 0) {
      char buf[16];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      // Zero means end of file: the parent has closed its write end, so none is left once Xvfb
      // exits.
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
      // The number may arrive in pieces; the newline marks it complete.
      if (number.find('\n') != std::string::npos) break;
    } else {
      waited += 200;
      int status = 0;
      // waitpid has already reaped the child here, so pid_ is cleared to keep its number from
      // being signalled or waited for later.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
    }
  }
  ::close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty() || pid_ < 0) {
    error_ = "Xvfb did not start";
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    return;
  }
  // A reply of "97" and a newline becomes ":97".
  name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

void VirtualDisplay::Use() const {
  if (ok()) ::setenv("DISPLAY", name_.c_str(), 1);
}

}  // namespace desktop

#include "platform/launch/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {
namespace {

// The holder writes its id just after taking the lock; a look in between finds the file empty.
long ReadHolder(int fd) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    char text[32] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n > 0) {
      char* end = nullptr;
      const long pid = std::strtol(text, &end, 10);
      if (end != text && pid > 0) return pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

}  // namespace

DataFolderLock::Attempt DataFolderLock::Acquire(const std::filesystem::path& folder) {
  Attempt attempt;
  const std::filesystem::path file = folder / kFileName;
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    attempt.error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return attempt;
  }
  int taken;
  do {
    taken = flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken != 0) {
    if (errno == EWOULDBLOCK)
      attempt.holder = ReadHolder(fd);
    else
      attempt.error = "cannot lock " + file.string() + ": " + std::strerror(errno);
    close(fd);
    return attempt;
  }
  // Ours now: say who holds it. A failure to write leaves the lock held all the same.
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
  }
  attempt.lock.reset(new DataFolderLock(folder, fd));
  return attempt;
}

DataFolderLock::~DataFolderLock() {
  // Emptied before letting go, so that nobody reads a process id that no longer holds it.
  [[maybe_unused]] const int emptied = ftruncate(fd_, 0);
  close(fd_);
}

}  // namespace platform

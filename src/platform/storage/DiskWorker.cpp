/*
 * Runs queued disk jobs on one thread and builds durable file writing on top of it. Callers get a
 * ticket from `Enqueue`, the worker publishes the ticket of the job it has just finished, and
 * waiters compare the two. `AppendFile` writes on the calling thread and queues only the sync,
 * whereas `ReplaceFileDurably` does all its steps on the thread that calls it. Failures inside
 * jobs are collected by `Report` until `LogProblems` fetches them.
 */
#include "platform/storage/DiskWorker.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/Log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string ErrorText() {
  return std::strerror(errno);
}

// Loops because write may take only part of the data: of 10 bytes it may accept 6, and the next
// round offers the other 4. An interrupted call is repeated. On failure, the part already accepted
// stays in the file.
bool WriteAll(int fd, std::string_view data, std::string* error) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = ErrorText();
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

struct DiskWorker::State {
  std::mutex mutex;
  std::condition_variable wake;               // a job was queued, or the worker must stop
  std::condition_variable finished;           // a job finished
  std::deque<std::pair<uint64_t, Job>> jobs;  // guarded by mutex
  std::vector<std::string> problems;          // guarded by mutex
  bool stopping = false;                      // guarded by mutex
  std::atomic<uint64_t> queued{0};
  std::atomic<uint64_t> done{0};
  std::thread thread;

  // The mutex is held except while a job runs, so callers can go on queueing and the job itself
  // can call Report, which takes the same mutex. A job must not throw: the exception would leave
  // the thread function and end the program.
  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return;  // stopping, and nothing is left to do
      auto [ticket, job] = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      job();
      job = nullptr;  // whatever the job held goes before it counts as finished
      lock.lock();
      // Set under the mutex, so a waiter cannot check the old value and then miss the
      // notification.
      done = ticket;
      finished.notify_all();
    }
  }
};

DiskWorker::DiskWorker() : state_(std::make_unique<State>()) {}

DiskWorker::~DiskWorker() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  // Everything asked for is still done first.
  if (state_->thread.joinable()) state_->thread.join();
}

// Never destroyed: journals and stores closed while the program exits still queue their last
// steps. A program waits for the disk with Prefs::Sync on its way out.
DiskWorker& DiskWorker::Instance() {
  static DiskWorker* worker = new DiskWorker;
  return *worker;
}

uint64_t DiskWorker::Enqueue(Job job) {
  uint64_t ticket;
  {
    // One lock covers the thread start, the ticket and the push, so queue order equals ticket
    // order even with several callers. The first job gets ticket 1.
    std::lock_guard lock(state_->mutex);
    if (!state_->thread.joinable()) state_->thread = std::thread([this] { state_->Run(); });
    ticket = ++state_->queued;
    state_->jobs.emplace_back(ticket, std::move(job));
  }
  state_->wake.notify_one();
  return ticket;
}

uint64_t DiskWorker::Finished() const noexcept {
  return state_->done.load();
}

uint64_t DiskWorker::LastQueued() const noexcept {
  return state_->queued.load();
}

bool DiskWorker::WaitFor(uint64_t ticket, std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  // Jobs finish in ticket order, so with 7 done, a wait for 5 returns at once. Ticket 0 counts as
  // finished from the start.
  return state_->finished.wait_for(lock, timeout, [&] { return state_->done.load() >= ticket; });
}

// Jobs queued after the ticket is read are not waited for. Must not be called from inside a job,
// which would then wait for its own end.
void DiskWorker::Drain() {
  const uint64_t last = LastQueued();
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [&] { return state_->done.load() >= last; });
}

void DiskWorker::Report(std::string problem) {
  std::lock_guard lock(state_->mutex);
  state_->problems.push_back(std::move(problem));
}

void DiskWorker::LogProblems() {
  std::vector<std::string> problems;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->problems.empty()) return;
    // Swapped out so that the logging runs without the mutex and does not hold up the worker.
    problems.swap(state_->problems);
  }
  for (const std::string& problem : problems) Log::Error(problem);
}

// ---- Append-only files ----

std::shared_ptr<AppendFile> AppendFile::Open(const fs::path& path, bool truncate,
                                             std::string* error) {
  // A failure to create the folders is not reported here; it shows when the open below fails.
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const int flags =
      O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : 0);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    *error = "cannot open " + path.string() + ": " + ErrorText();
    return nullptr;
  }
  // An existing file that is kept starts with its present length, so `size()` counts the old bytes
  // too.
  const off_t end = ::lseek(fd, 0, SEEK_END);
  return std::make_shared<AppendFile>(Token{}, fd, path, end > 0 ? static_cast<uint64_t>(end) : 0);
}

AppendFile::AppendFile(Token, int fd, fs::path path, uint64_t size)
    : fd_(fd), path_(std::move(path)), size_(size) {}

AppendFile::~AppendFile() {
  ::close(fd_);
}

bool AppendFile::Append(std::string_view bytes, std::string* error) {
  const bool ok = WriteAll(fd_, bytes, error);
  if (ok) size_ += bytes.size();
  if (!ok) *error = "cannot write " + path_.string() + ": " + *error;
  return ok;
}

uint64_t AppendFile::SyncLater() {
  // A sync queued and not yet begun covers this write too: no second one behind it.
  if (syncQueued_.exchange(true)) return syncTicket_;
  // The captured pointer keeps the descriptor open until the sync has run, even if the owner lets
  // go of the file first.
  syncTicket_ = DiskWorker::Instance().Enqueue([file = shared_from_this()] {
    // Cleared before the sync, not after: a write that arrives during fdatasync may not be covered
    // by it, and must be able to queue another one.
    file->syncQueued_ = false;
    file->SyncNow();
  });
  return syncTicket_;
}

bool AppendFile::SyncNow() {
  if (::fdatasync(fd_) == 0) return true;
  DiskWorker::Instance().Report("Could not make " + path_.string() + " durable: " + ErrorText());
  return false;
}

// ---- Whole files ----

fs::path TempPathFor(const fs::path& file) {
  return fs::path(file.string() + ".tmp");
}

void SyncFolder(const fs::path& folder) {
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

bool ReplaceFileDurably(const fs::path& file, std::string_view text, std::string* error) {
  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  const fs::path temp = TempPathFor(file);
  // O_TRUNC discards what an interrupted earlier run left under this name. The name is fixed for
  // each target, so two calls for the same file must not overlap.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = "cannot write " + temp.string() + ": " + ErrorText();
    return false;
  }
  bool ok = WriteAll(fd, text, error);
  // The contents must be on the disk before the rename, or a power cut could leave the new name on
  // incomplete data.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    *error = ErrorText();
  }
  // The close stands first in the condition so that it runs even after an earlier failure, whose
  // error text is then kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    *error = ErrorText();
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    *error = ErrorText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    *error = "cannot write " + file.string() + ": " + *error;
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace platform

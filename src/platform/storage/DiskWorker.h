#pragma once
// The storage layer's one background thread. The main thread writes what must be kept into the
// operating system at once (microseconds); making it survive a power cut (fdatasync), writing a
// fresh snapshot and renaming files happen here, strictly in the order they were asked for, so a
// later step never reaches the disk before an earlier one. The main thread never waits for it
// inside a frame.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// @brief Runs disk jobs one after another on a thread of its own, in the order queued.
class DiskWorker {
 public:
  /// @brief One step of disk work; runs on the worker thread.
  using Job = std::function<void()>;

  /// @brief The worker (its thread starts with the first job).
  [[nodiscard]] static DiskWorker& Instance();

  /// @brief Queues `job` and returns its ticket; tickets grow by one per job.
  uint64_t Enqueue(Job job);
  /// @brief The highest ticket whose job has finished; jobs finish in ticket order.
  [[nodiscard]] uint64_t Finished() const noexcept;
  /// @brief The ticket of the last job queued; 0 before any.
  [[nodiscard]] uint64_t LastQueued() const noexcept;
  /// @brief Waits until the job of `ticket` has finished; false when `timeout` passed first.
  bool WaitFor(uint64_t ticket, std::chrono::milliseconds timeout);
  /// @brief Waits until every job queued so far has finished.
  void Drain();

  /// @brief Notes a problem met by a job, to be logged on the main thread (worker thread).
  void Report(std::string problem);
  /// @brief Logs, on the calling (main) thread, the problems jobs met since the last call.
  void LogProblems();

  ~DiskWorker();
  DiskWorker(const DiskWorker&) = delete;
  DiskWorker& operator=(const DiskWorker&) = delete;

 private:
  DiskWorker();
  struct State;
  std::unique_ptr<State> state_;
};

/// @brief An append-only file: bytes are written at once by the caller, made durable later by
/// the disk worker. Owned by shared pointers so a queued job keeps the file open.
class AppendFile : public std::enable_shared_from_this<AppendFile> {
  struct Token {};

 public:
  /// @brief Opens (creating, or emptying when `truncate`) the file at `path`; nothing, with
  /// `error` set, when it cannot be opened.
  static std::shared_ptr<AppendFile> Open(const std::filesystem::path& path, bool truncate,
                                          std::string* error);
  AppendFile(Token, int fd, std::filesystem::path path, uint64_t size);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  /// @brief Writes `bytes` at the end of the file (one write unless the system splits it);
  /// false, with `error` set, when the system refused part of them.
  bool Append(std::string_view bytes, std::string* error);
  /// @brief Queues an fdatasync of what has been written so far; returns its ticket.
  uint64_t SyncLater();
  /// @brief fdatasync now (on the disk worker, inside a job); false, reported, when it fails.
  bool SyncNow();
  /// @brief Bytes in the file, as far as this process wrote them.
  [[nodiscard]] uint64_t size() const noexcept { return size_; }
  /// @brief Where the file was opened.
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  int fd_;
  std::filesystem::path path_;
  uint64_t size_;
  std::atomic<bool> syncQueued_{false};  // cleared by the sync job as it begins
  uint64_t syncTicket_ = 0;              // main thread only
};

/// @brief Replaces `file` with `text` so that a crash or power cut leaves the old file or the
/// new one, never a mix: a temporary file beside it, fsync, rename, fsync of the folder. Blocks
/// until done; false, with `error` set, on failure (the old file is then untouched).
bool ReplaceFileDurably(const std::filesystem::path& file, std::string_view text,
                        std::string* error);
/// @brief Makes the entries of `folder` (renames, new and removed files) survive a power cut.
void SyncFolder(const std::filesystem::path& folder);
/// @brief The temporary file `ReplaceFileDurably` writes beside `file`.
[[nodiscard]] std::filesystem::path TempPathFor(const std::filesystem::path& file);

}  // namespace platform

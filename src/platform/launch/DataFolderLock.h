#pragma once
// One game per data folder. Two games writing the same preference file overwrite each other's
// stored reports, so a game holds an exclusive lock on "reefscope.lock" in its data folder for
// its whole run, with its process id written inside for whoever finds the folder taken. The
// kernel lets go of the lock when the process ends, however it ends; the file itself stays.

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

/// @brief The lock of one data folder, held while this object lives. Owns the lock file's
/// descriptor (never inherited by programs the game starts).
class DataFolderLock {
 public:
  /// @brief The lock file's name inside the data folder.
  static constexpr const char* kFileName = "reefscope.lock";

  /// @brief What an attempt to take the lock found.
  struct Attempt {
    std::unique_ptr<DataFolderLock> lock;  ///< the lock, when this process now holds it
    long holder = 0;    ///< without the lock: the holder's process id (0 when it gave none)
    std::string error;  ///< the folder could not be locked at all (the reason, for people)
  };

  /// @brief Takes the lock of `folder` (which must exist) without waiting.
  [[nodiscard]] static Attempt Acquire(const std::filesystem::path& folder);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  /// @brief The folder locked.
  [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_; }

 private:
  DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  std::filesystem::path folder_;
  int fd_ = -1;
};

}  // namespace platform

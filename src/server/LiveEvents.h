#pragma once
// What changed in which class, for the teacher pages that are open: every recorded report or
// roster change is numbered, and an open page waits for numbers past the last it showed.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace server {

/// @brief The changes a page has not shown yet.
struct LiveChanges {
  uint64_t upTo = 0;             ///< the number of the latest change; wait past it next time
  std::vector<int64_t> members;  ///< members whose rows changed, each once
  bool wholeClass = false;       ///< too much changed (or the page is too far behind): reload
  bool closed = false;           ///< the services are stopping: end the page's stream
};

/// @brief The change list. Safe to use from any thread.
class LiveEvents {
 public:
  /// @brief The number of the latest change, for a page being drawn now.
  [[nodiscard]] uint64_t Latest();
  /// @brief Member `memberId` of class `classId` changed (0: the class as a whole).
  void Publish(int64_t classId, int64_t memberId);
  /// @brief Waits up to `timeout` for changes to class `classId` numbered past `after`.
  [[nodiscard]] LiveChanges Wait(int64_t classId, uint64_t after,
                                 std::chrono::milliseconds timeout);
  /// @brief Wakes every waiting page and ends their streams.
  void Close();
  /// @brief Lets streams run again (after a restart of the services).
  void Open();

 private:
  struct Change {
    uint64_t number;
    int64_t classId;
    int64_t memberId;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Change> recent_;  // the latest changes, oldest first
  uint64_t latest_ = 0;
  bool closed_ = false;
};

}  // namespace server

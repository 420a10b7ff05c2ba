#pragma once
// A fixed set of threads that run jobs in the order they were posted.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

/// @brief Owns its threads; `Stop` (or the destructor) runs the jobs already posted, then joins.
class WorkerPool {
 public:
  /// @brief Starts `threads` threads (at least one).
  explicit WorkerPool(size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  /// @brief Queues `job` for the next free thread.
  void Post(std::function<void()> job);
  /// @brief Queues `job` only when a thread is free to start it at once; false otherwise.
  [[nodiscard]] bool TryPost(std::function<void()> job);
  /// @brief Runs what is queued, then joins the threads. Later posts are dropped.
  void Stop();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  size_t idle_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace server

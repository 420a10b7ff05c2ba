/*
 * Runs posted jobs on a fixed set of threads that share one queue, with mutex_ guarding the queue,
 * the idle count and the stop flag. Stop lets the queue drain before it joins, so it must not be
 * called from a job.
 */
#include "server/WorkerPool.h"

#include <algorithm>

namespace server {

WorkerPool::WorkerPool(size_t threads) {
  threads = std::max<size_t>(1, threads);
  threads_.reserve(threads);
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  Stop();
}

void WorkerPool::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

bool WorkerPool::TryPost(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    // Queued jobs already claim idle threads that have yet to wake: with two idle and one queued,
    // one more fits.
    if (stopping_ || idle_ <= jobs_.size()) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

void WorkerPool::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Jobs run unlocked, so others can post and run meanwhile.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace server

/*
 * Keeps a failure count per address and turns it into a wait that doubles with each further
 * failure up to a cap. Failed records a failure and returns the new wait, WaitFor reports what is
 * left of it, and Slowed lists the addresses at or past the burst. The three share one map and
 * take the mutex themselves; DelayAfter and Forget take no lock.
 */
#include "server/FailureThrottle.h"

#include <algorithm>

namespace server {

// With the default options 5 failures give 1000 ms, 6 give 2000 ms, and 11 would give 64000 ms,
// which is cut to 60000. Limiting the doublings to 30 keeps the shift defined and the product
// within 64 bits for such delays.
std::chrono::milliseconds FailureThrottle::DelayAfter(int failures) const {
  if (failures < options_.burst) return std::chrono::milliseconds(0);
  int doublings = std::min(failures - options_.burst, 30);
  auto delay = options_.firstDelay * (int64_t{1} << doublings);
  return std::min(delay, options_.maxDelay);
}

// Must be called with mutex_ held and before the new record is inserted, so the map never exceeds
// 10,000 records.
void FailureThrottle::Forget(Clock::time_point now) {
  // Bounded memory under a flood of addresses: the forgiven ones go first.
  if (records_.size() < 10'000) return;
  for (auto it = records_.begin(); it != records_.end();) {
    it = now - it->second.last > options_.forgetAfter ? records_.erase(it) : std::next(it);
  }
  if (records_.size() >= 10'000) records_.clear();
}

std::chrono::milliseconds FailureThrottle::WaitFor(const std::string& address,
                                                   Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto found = records_.find(address);
  if (found == records_.end()) return std::chrono::milliseconds(0);
  Record& record = found->second;
  if (now - record.last > options_.forgetAfter) {
    records_.erase(found);
    return std::chrono::milliseconds(0);
  }
  auto ready = record.last + DelayAfter(record.failures);
  if (now >= ready) return std::chrono::milliseconds(0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(ready - now);
}

std::chrono::milliseconds FailureThrottle::Failed(const std::string& address,
                                                  Clock::time_point now) {
  std::lock_guard lock(mutex_);
  Forget(now);
  Record& record = records_[address];
  // An expired count restarts, so this failure becomes the first of a new series.
  if (record.failures > 0 && now - record.last > options_.forgetAfter) record.failures = 0;
  ++record.failures;
  record.last = now;
  record.lastWall = std::chrono::system_clock::now();
  return DelayAfter(record.failures);
}

std::vector<SlowedAddress> FailureThrottle::Slowed() {
  std::lock_guard lock(mutex_);
  Clock::time_point now = Clock::now();
  std::vector<SlowedAddress> slowed;
  for (const auto& [address, record] : records_) {
    if (record.failures >= options_.burst && now - record.last <= options_.forgetAfter) {
      slowed.push_back({address, record.failures, record.lastWall});
    }
  }
  std::sort(slowed.begin(), slowed.end(), [](const SlowedAddress& a, const SlowedAddress& b) {
    return a.failures != b.failures ? a.failures > b.failures : a.address < b.address;
  });
  return slowed;
}

}  // namespace server

/*
 * Numbers each published change and lets threads sleep until one for their class arrives. Publish
 * appends under the mutex and wakes the waiters; Wait then gathers what is numbered past the
 * caller's last number. Passing the returned upTo as the next `after` leaves no gap between calls.
 */
#include "server/LiveEvents.h"

#include <algorithm>

namespace server {
namespace {

constexpr size_t kKept = 4096;

}  // namespace

uint64_t LiveEvents::Latest() {
  std::lock_guard lock(mutex_);
  return latest_;
}

void LiveEvents::Publish(int64_t classId, int64_t memberId) {
  {
    std::lock_guard lock(mutex_);
    recent_.push_back({++latest_, classId, memberId});
    if (recent_.size() > kKept) recent_.pop_front();
  }
  // Waiters for different classes share one condition variable, so all must wake and test for
  // themselves.
  changed_.notify_all();
}

LiveChanges LiveEvents::Wait(int64_t classId, uint64_t after, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  auto mine = [&] {
    return std::any_of(recent_.rbegin(), recent_.rend(), [&](const Change& change) {
      return change.number > after && change.classId == classId;
    });
  };
  // A page that saw a number from before a restart is simply behind.
  if (after > latest_) after = 0;
  changed_.wait_for(lock, timeout, [&] { return closed_ || mine(); });
  LiveChanges changes;
  changes.upTo = latest_;
  changes.closed = closed_;
  // With `after` 10 and 12 as the oldest kept number, change 11 is gone and may have concerned
  // this class; with 11 as the oldest, nothing is missing.
  if (!recent_.empty() && recent_.front().number > after + 1 && after < latest_) {
    changes.wholeClass = true;  // some changes it has not seen are no longer kept
  }
  for (const Change& change : recent_) {
    if (change.number <= after || change.classId != classId) continue;
    if (change.memberId == 0) changes.wholeClass = true;
    if (std::find(changes.members.begin(), changes.members.end(), change.memberId) ==
        changes.members.end()) {
      changes.members.push_back(change.memberId);
    }
  }
  if (changes.members.size() > 64) changes.wholeClass = true;
  return changes;
}

void LiveEvents::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

void LiveEvents::Open() {
  std::lock_guard lock(mutex_);
  closed_ = false;
}

}  // namespace server

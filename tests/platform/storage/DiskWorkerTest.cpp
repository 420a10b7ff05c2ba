#include "platform/storage/DiskWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace platform {
namespace {

// Wakes held back at a frame's end are never lost: the release, or anyone waiting for the
// disk, sets the worker going.
TEST(DiskWorker, JobsQueuedWhileWakesAreHeldRunOnceReleasedOrWaitedFor) {
  DiskWorker& worker = DiskWorker::Instance();
  worker.Drain();
  std::atomic<int> ran{0};
  const auto job = [&] { ++ran; };
  using std::chrono::seconds;

  worker.HoldWakes();
  const uint64_t released = worker.Enqueue(job);
  worker.ReleaseWakes();
  EXPECT_TRUE(worker.WaitFor(released, seconds(5)));

  worker.HoldWakes();
  EXPECT_TRUE(worker.WaitFor(worker.Enqueue(job), seconds(5))) << "a wait ends the hold";

  worker.HoldWakes();
  worker.Enqueue(job);
  worker.Drain();
  EXPECT_EQ(ran.load(), 3);
}

}  // namespace
}  // namespace platform

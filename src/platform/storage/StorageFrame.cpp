// The end of every frame: the frame's preference changes leave in one write, then the journals'
// closings (which may wait for those changes to be on disk). The disk worker, which makes them
// survive a power cut, is woken only after the frame's requests have left (and their lines have
// been said): woken at once, it may take the processor from the main thread on a busy machine,
// and a program killed in that pause would have journaled reports it never showed leaving.
#include "platform/core/EngineSystem.h"
#include "platform/storage/DiskWorker.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/RecordJournal.h"

namespace platform {
namespace {

class StorageFrameSystem : public EngineSystem {
 public:
  void EndFrame() override {
    DiskWorker::Instance().HoldWakes();
    Prefs::Flush();
    RecordJournal::FlushAll();
  }
  static StorageFrameSystem& Instance() {
    static StorageFrameSystem system;
    return system;
  }
};
REEFSCOPE_ENGINE_SYSTEM(StorageFrameSystem::Instance(), EngineSystem::kStorageOrder);

class DiskWakeSystem : public EngineSystem {
 public:
  void EndFrame() override { DiskWorker::Instance().ReleaseWakes(); }
  static DiskWakeSystem& Instance() {
    static DiskWakeSystem system;
    return system;
  }
};
REEFSCOPE_ENGINE_SYSTEM(DiskWakeSystem::Instance(), EngineSystem::kDiskOrder);

}  // namespace
}  // namespace platform

// The end of every frame: the frame's preference changes leave in one write, then the journals'
// closings (which may wait for those changes to be on disk).
#include "platform/core/EngineSystem.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/RecordJournal.h"

namespace platform {
namespace {

class StorageFrameSystem : public EngineSystem {
 public:
  void EndFrame() override {
    Prefs::Flush();
    RecordJournal::FlushAll();
  }
  static StorageFrameSystem& Instance() {
    static StorageFrameSystem system;
    return system;
  }
};
REEFSCOPE_ENGINE_SYSTEM(StorageFrameSystem::Instance(), EngineSystem::kStorageOrder);

}  // namespace
}  // namespace platform

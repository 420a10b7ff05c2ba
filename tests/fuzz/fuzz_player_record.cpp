// The stored player record, as a restart reads it back (and stores it again).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "session/ClassroomIntegration.h"
#include "session/GamePlayerInfo.h"

// Feeds raw bytes through the same path as a restart: the input goes into the encrypted
// preferences under the record's own key, and the record restores itself from there. An input that
// restores is also stored and restored again. No result is compared, so a crash or a sanitizer
// report is what fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
    platform::Prefs::UseMemory();
    platform::Config::Set("classroom.key", "a3f1c9e27b5d4086f2e9c1b7d3a5e804");
    // Static, so the engine outlives this one-time setup and serves every input.
    static platform::Engine engine;
    return true;
  }();
  (void)ready;
  auto& record = GamePlayerInfo::Instance();
  platform::EncryptedPrefs::SetKey(ClassroomIntegration::Key());
  platform::EncryptedPrefs::SetString(GamePlayerInfo::PLAYERPREF_KEY,
                                      std::string(reinterpret_cast<const char*>(data), size));
  if (record.RestorePlayer()) {
    (void)record.FullName();
    (void)record.DiveId();
    record.StorePlayer();
    record.RestorePlayer();
  }
  return 0;
}

#include "platform/xr/HeadsetPlatform.h"

#include <utility>

#include "platform/core/EngineSystem.h"

namespace platform {
namespace {

std::unique_ptr<HeadsetPlatformService>& Installed() {
  static std::unique_ptr<HeadsetPlatformService> service;
  return service;
}

// Answers arrive with the web results, so a frame's input is settled before they are handled.
class HeadsetPlatformSystem : public EngineSystem {
 public:
  void BeginFrame() override {
    if (Installed()) Installed()->DeliverAnswers();
  }
};
HeadsetPlatformSystem& TheSystem() {
  static HeadsetPlatformSystem system;
  return system;
}
REEFSCOPE_ENGINE_SYSTEM(TheSystem(), EngineSystem::kNetOrder);

}  // namespace

void HeadsetPlatform::SetService(std::unique_ptr<HeadsetPlatformService> service) {
  Installed() = std::move(service);
}

HeadsetPlatformService& HeadsetPlatform::Service() {
  if (!Installed()) Installed() = std::make_unique<NoHeadsetPlatform>();
  return *Installed();
}

void HeadsetPlatform::Reset() {
  Installed().reset();
}

bool NoHeadsetPlatform::InitializeCore(const std::string&, std::string* error) {
  if (error) *error = kNoPlatform;
  return false;
}

void NoHeadsetPlatform::GetLoggedInUser(UserCallback callback) {
  ready_.push_back([callback = std::move(callback)] {
    if (callback) callback({true, kNoPlatform, 0});
  });
}

void NoHeadsetPlatform::GetEntries(const std::string&, int, LeaderboardFilter, LeaderboardStart,
                                   EntriesCallback callback) {
  ready_.push_back([callback = std::move(callback)] {
    if (callback) callback({true, kNoPlatform, {}});
  });
}

void NoHeadsetPlatform::WriteEntry(const std::string&, int64_t, std::vector<uint8_t>, bool) {}

void NoHeadsetPlatform::DeliverAnswers() {
  // Taken out first: a callback may ask again, and its answer comes on a later frame.
  std::vector<std::function<void()>> ready;
  ready.swap(ready_);
  for (auto& answer : ready) answer();
}

}  // namespace platform

/*
 * Holds the launch intent in use in one slot, which is filled with a scripted intent when found
 * empty and emptied when an engine is created. A front end must therefore install its own after
 * creating the engine.
 */
#include "platform/core/LaunchIntent.h"

#include "platform/core/Engine.h"

namespace platform {
namespace {

std::unique_ptr<LaunchIntent>& Slot() {
  static std::unique_ptr<LaunchIntent> intent;
  return intent;
}
[[maybe_unused]] const bool kReset = Engine::AddResetHook([] { Slot().reset(); });

}  // namespace

LaunchIntent& LaunchIntent::Current() {
  if (!Slot()) Slot() = std::make_unique<ScriptedLaunchIntent>();
  return *Slot();
}

void LaunchIntent::Install(std::unique_ptr<LaunchIntent> intent) {
  Slot() = std::move(intent);
}

std::string ScriptedLaunchIntent::GetDataString() {
  ++reads_;
  return data_;
}

std::vector<std::string> ScriptedLaunchIntent::TakeOpenedUrls() {
  std::vector<std::string> out(opened_.begin(), opened_.end());
  opened_.clear();
  return out;
}

// Creates the scripted intent if the slot is empty.
ScriptedLaunchIntent* ScriptedLaunchIntent::Active() {
  return dynamic_cast<ScriptedLaunchIntent*>(&Current());
}

}  // namespace platform

/*
 * Keeps the browser in use in one slot that an engine reset empties; `Current` refills an empty
 * slot on demand, so installing null also brings back a recording browser.
 */
#include "platform/core/Browser.h"

#include "platform/core/Engine.h"

namespace platform {
namespace {

std::unique_ptr<Browser>& Slot() {
  static std::unique_ptr<Browser> browser;
  return browser;
}
[[maybe_unused]] const bool kReset = Engine::AddResetHook([] { Slot().reset(); });

}  // namespace

Browser& Browser::Current() {
  if (!Slot()) Slot() = std::make_unique<RecordingBrowser>();
  return *Slot();
}

void Browser::Install(std::unique_ptr<Browser> browser) {
  Slot() = std::move(browser);
}

RecordingBrowser* RecordingBrowser::Active() {
  return dynamic_cast<RecordingBrowser*>(&Current());
}

}  // namespace platform

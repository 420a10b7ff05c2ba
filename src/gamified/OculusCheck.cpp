/*
 * Starts the headset platform's core and keeps the outcome and the signed-in user's id in static
 * state, the id being filled in by a callback.
 */
#include "gamified/OculusCheck.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/xr/HeadsetPlatform.h"

namespace Bluecrest {

bool OculusCheck::isUsingOculus = false;
uint64_t OculusCheck::currentUserId = 0;

namespace {

// The constant exists for its initializer, which registers the reset hook at program start.
[[maybe_unused]] const bool kReset = platform::Engine::AddResetHook([] { OculusCheck::Reset(); });

}  // namespace

void OculusCheck::Reset() noexcept {
  isUsingOculus = false;
  currentUserId = 0;
}

// True means only that the core started; the user's id may still be 0 then, and stays 0 if the
// lookup fails.
bool OculusCheck::Start() {
  platform::HeadsetPlatformService& service = platform::HeadsetPlatform::Service();
  std::string error;
  isUsingOculus = service.InitializeCore(platform::Config::Get(APP_ID_SETTING), &error);
  if (!isUsingOculus) {
    platform::Log::Error("*** ERROR: The headset platform did not start: " + error + " ***");
    return false;
  }
  service.GetLoggedInUser([](const platform::HeadsetUserAnswer& answer) {
    if (answer.isError) {
      platform::Log::Error("*** ERROR: Could not get logged in user. ***");
      return;
    }
    currentUserId = answer.userId;
  });
  return true;
}

}  // namespace Bluecrest

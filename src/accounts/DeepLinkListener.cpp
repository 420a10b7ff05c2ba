#include "accounts/DeepLinkListener.h"

#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/LaunchIntent.h"

REEFSCOPE_COMPONENT(DeepLinkListener);
REEFSCOPE_HANDLER(DeepLinkListener, onOpenUrl);

namespace {

// The classroom platform's links are told apart by its name, spelled as it spells it.
constexpr const char* kClassroomPlatformMark = "clever";

}  // namespace

void DeepLinkListener::onOpenUrl(const std::string& address) {
  if (address.empty()) return;
  // Only the route goes to the log: the address may carry a sign-in code.
  if (address.find(kClassroomPlatformMark) != std::string::npos) {
    if (!onDeepLinkOpenedUrl.HasSubscribers()) {
      platform::Log::Info("Deep link: a classroom platform link, which nothing here follows");
      return;
    }
    platform::Log::Info("Deep link: a classroom platform link");
    onDeepLinkOpenedUrl.Raise(address);
    return;
  }
  if (!onOauth2CallbackUrl.HasSubscribers()) {
    platform::Log::Info("Deep link: an address for the sign-in, but no sign-in listens");
    return;
  }
  platform::Log::Info("Deep link: an address for the sign-in");
  onOauth2CallbackUrl.Raise(address);
}

void DeepLinkListener::OnApplicationPause(bool) {
  lostFocus = true;
}

void DeepLinkListener::OnApplicationFocus(bool) {
  if (!lostFocus) return;
  lostFocus = false;
  onOpenUrl(platform::LaunchIntent::Current().GetDataString());
}

void DeepLinkListener::Update() {
  for (const std::string& address : platform::LaunchIntent::Current().TakeOpenedUrls())
    onOpenUrl(address);
}

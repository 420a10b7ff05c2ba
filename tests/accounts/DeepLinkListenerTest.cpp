// The deep-link listener: which event an address reaches, and when the launching address is
// read (once at the first focus, again after every pause), through the engine's own pause and
// focus reports and a scripted launching intent.
#include "accounts/DeepLinkListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/LaunchIntent.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace {

constexpr const char* kRedirect = "reefscope:/oauth2redirect?state=abc&code=4/0Ax-9";

class DeepLinkListenerTest : public ::testing::Test {
 protected:
  DeepLinkListenerTest() {
    auto scripted = std::make_unique<ScriptedLaunchIntent>();
    intent = scripted.get();
    LaunchIntent::Install(std::move(scripted));
  }

  // A listener whose two events note what they carry as "clever:<address>" or "oauth:<address>".
  DeepLinkListener& AddListener(bool cleverSubscriber = true, bool oauthSubscriber = true) {
    auto& listener = SceneObject::Create("DeepLinkListener").AddComponent<DeepLinkListener>();
    if (cleverSubscriber)
      listener.onDeepLinkOpenedUrl.Subscribe(
          [this](const std::string& a) { heard.push_back("clever:" + a); });
    if (oauthSubscriber)
      listener.onOauth2CallbackUrl.Subscribe(
          [this](const std::string& a) { heard.push_back("oauth:" + a); });
    engine.Tick(1.0f / 60);
    return listener;
  }

  Engine engine;
  ScriptedLaunchIntent* intent = nullptr;
  std::vector<std::string> heard;
};

TEST_F(DeepLinkListenerTest, EachAddressReachesOneEventByWhetherItMentionsClever) {
  const struct {
    const char* address;
    bool cleverSubscriber;
    std::vector<std::string> heard;
  } cases[] = {
      {kRedirect, true, {std::string("oauth:") + kRedirect}},
      {"https://app.example/launch?clever=1", true, {"clever:https://app.example/launch?clever=1"}},
      // Nobody follows the classroom platform's links: such a link goes nowhere at all.
      {"https://app.example/launch?clever=1", false, {}},
      // Spelled with a capital C it is not the platform's mark.
      {"https://app.example/Clever/x", false, {"oauth:https://app.example/Clever/x"}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    heard.clear();
    DeepLinkListener& listener = AddListener(c.cleverSubscriber);
    listener.onOpenUrl(c.address);
    EXPECT_EQ(heard, c.heard);
    SceneObject::DestroyImmediate(listener.gameObject());
  }
}

TEST_F(DeepLinkListenerTest, LaunchingAddressArrivesAtTheFirstFocusAndAgainAfterEachPause) {
  intent->SetDataString(kRedirect);
  AddListener();
  const std::string once = std::string("oauth:") + kRedirect;
  EXPECT_TRUE(heard.empty()) << "nothing before the game has the focus";

  engine.NotifyApplicationFocus(true);
  EXPECT_EQ(heard, std::vector<std::string>{once});
  // Focus coming and going without a pause reads nothing more.
  engine.NotifyApplicationFocus(false);
  engine.NotifyApplicationFocus(true);
  EXPECT_EQ(intent->reads(), 1);

  // Paused and resumed: the launching intent still holds its address, and it comes again.
  engine.NotifyApplicationPause(true);
  engine.NotifyApplicationPause(false);
  engine.NotifyApplicationFocus(true);
  EXPECT_EQ(heard, (std::vector<std::string>{once, once}));
  EXPECT_EQ(intent->reads(), 2);
}

TEST_F(DeepLinkListenerTest, GameOpenedWithoutAnAddressRaisesNothing) {
  AddListener();
  engine.NotifyApplicationFocus(true);
  EXPECT_EQ(intent->reads(), 1);
  EXPECT_TRUE(heard.empty());
}

TEST_F(DeepLinkListenerTest, AddressesHandedInWhileRunningArriveOnTheNextFrameInOrder) {
  AddListener();
  intent->OpenUrl("reefscope:/oauth2redirect?state=1&code=a");
  intent->OpenUrl("https://app.example/clever");
  EXPECT_TRUE(heard.empty());
  engine.Tick(1.0f / 60);
  EXPECT_EQ(heard, (std::vector<std::string>{"oauth:reefscope:/oauth2redirect?state=1&code=a",
                                             "clever:https://app.example/clever"}));
  engine.Tick(1.0f / 60);
  EXPECT_EQ(heard.size(), 2u) << "each once";
}

}  // namespace

// How the game was launched: a web page opened from the journal with a class code (with and
// without a scientist and an activity), a web page back at its menu, and loading an activity
// behind the notice until the student clicks.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/xr/XR.h"

using namespace platform;
using namespace menutest;

namespace {

const std::vector<Member> kStudents = {{"41", "Ana", "Ábrego"}, {"42", "Kai", "Moana"}};

// What the activity does is not the menu's business: a stand-in sends the student straight back.
struct StandInScene {
  explicit StandInScene(const std::string& scene) {
    SceneManager::RegisterBuilder(scene, [](Scene& s) {
      SceneLoader::Build(s, Json::parse(R"({"objects": [{"name": "StandIn", "components": [
                {"type": "StandInActivity", "message": "back soon", "seconds": 5}]}]})"),
                         "StandIn");
    });
  }
  ~StandInScene() { SceneManager::ClearBuilders(); }
};

class MainMenuLaunchTest : public MenuTest {
 protected:
  void OpenPage(const std::string& query) {
    Application::SetPlatform(RuntimePlatform::WebGLPlayer);
    Application::SetAbsoluteURL("https://play.reef.test/vr/index.html?" + query);
    AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", kStudents, {}));
    Launch();
  }
};

TEST_F(MainMenuLaunchTest, JournalLinkSignsInChoosesTheScientistAndLoadsTheActivity) {
  // Boat stays locked for this scientist: the link's activity loads all the same.
  SetProgress(ProgressAnswer("L1", "U-42", "EASTERN ATLANTIC", {1, 1, 0, 0}, {0, 0, 0, 0}));
  OpenPage("quicklaunch=AB3CD&userid=42&scene=boat");
  EXPECT_NE(SceneObject::Find("WebLaunched"), nullptr);
  EXPECT_EQ(TextAt(kUserName), "Logging in...");

  ASSERT_TRUE(WaitFor([&] { return !ProgressRequests().empty(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestsTo("/quick_class").at(0).Fields(),
            (std::vector<FormField>{{"quick_code", "ab3cd"}}));
  EXPECT_EQ(ProgressRequests()[0].Fields()[0], (FormField{"userId", "42"}));
  EXPECT_FALSE(Shown(kSelector));
  EXPECT_TRUE(Entries().empty());
  EXPECT_FALSE(GamePlayerInfo::Instance().BoatAccess());
  EXPECT_FALSE(Menu().LaunchingFromLink());

  ASSERT_TRUE(WaitFor([] { return Shown(kNotice); }));
  EXPECT_EQ(TextAt(kNotice), "BOAT:\nEASTERN ATLANTIC\nLoading...");
  ASSERT_TRUE(WaitFor([] { return Shown(kClickToContinue); }));
  EXPECT_EQ(TextAt(kNotice), "BOAT:\nEASTERN ATLANTIC\nLoaded!");
  Press();
  RunGameSeconds(2);
  EXPECT_EQ(ActiveScene(), "Boat");
}

TEST_F(MainMenuLaunchTest, LinkWithoutScientistAsksWhoIsPlayingAndLoadsNothing) {
  SetProgress(ProgressAnswer("L1", "U-41", "EASTERN PACIFIC", {1, 1, 1, 1}, {0, 0, 0, 0}));
  OpenPage("scene=boat&quicklaunch=AB3CD");
  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));
  EXPECT_EQ(EntryCaptions(), (std::vector<std::string>{"ANA ÁBREGO", "KAI MOANA"}));
  ASSERT_TRUE(ClickEntry("ANA ÁBREGO"));
  ASSERT_TRUE(WaitFor([&] { return !ProgressRequests().empty(); }));
  RunGameSeconds(8);
  EXPECT_FALSE(Shown(kNotice));
  EXPECT_EQ(Menu().LoadedDive(), nullptr);
  EXPECT_EQ(ActiveScene(), "MainMenu");
}

TEST_F(MainMenuLaunchTest, LinkNamingSomeoneOutsideTheClassShowsTheClassList) {
  OpenPage("quicklaunch=AB3CD&userid=99&scene=hunt");
  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));
  EXPECT_EQ(TextAt(kSelectorTitle), "SELECT WHO IS PLAYING...");
  EXPECT_TRUE(ProgressRequests().empty());
  ASSERT_TRUE(ClickEntry("KAI MOANA"));
  RunGameSeconds(8);
  EXPECT_EQ(Menu().LoadedDive(), nullptr);
}

TEST_F(MainMenuLaunchTest, PageWithoutClassCodeStaysIdle) {
  for (const char* address :
       {"https://play.reef.test/vr/", "https://play.reef.test/vr/?userid=42&scene=tag"}) {
    SCOPED_TRACE(address);
    Application::SetPlatform(RuntimePlatform::WebGLPlayer);
    Application::SetAbsoluteURL(address);
    Launch();
    RunGameSeconds(1);
    EXPECT_TRUE(RequestsTo("/quick_class").empty());
    EXPECT_EQ(TextAt(kUserName), "");
    EXPECT_FALSE(Shown("LockViewHolder/ButtonCanvas/ToggleVRButton"));
  }
}

TEST_F(MainMenuLaunchTest, VrToggleAndBackKeyFollowTheDevice) {
  const struct {
    const char* name;
    RuntimePlatform platform;
    const char* device;
    const char* page;
    bool toggleShown, backQuits;
  } cases[] = {
      {"phone in a viewer", RuntimePlatform::Android, "cardboard", "", true, true},
      {"standalone headset", RuntimePlatform::Android, "Oculus", "", false, false},
      {"editor", RuntimePlatform::LinuxEditor, "", "", false, true},
      {"desktop build", RuntimePlatform::WindowsPlayer, "", "", true, true},
      {"web page", RuntimePlatform::WebGLPlayer, "", "https://play.reef.test/vr/", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::Reset();
    Application::SetPlatform(c.platform);
    Application::SetAbsoluteURL(c.page);
    // A new engine starts with no device, so the device comes in before the menu's first frame.
    engine.reset();
    engine = std::make_unique<Engine>();
    XRSettings::SetLoadedDevice(c.device);
    SceneManager::LoadScene("MainMenu");
    Frame();
    EXPECT_EQ(Shown("LockViewHolder/ButtonCanvas/ToggleVRButton"), c.toggleShown);
    // The phone's back button arrives as Escape.
    Input::SetKey(KeyCode::Escape, true);
    Frame();
    Input::SetKey(KeyCode::Escape, false);
    EXPECT_EQ(Application::quitRequested(), c.backQuits);
  }
}

TEST_F(MainMenuLaunchTest, PageBackAtItsMenuAsksToCloseTheTab) {
  SetProgress(ProgressAnswer("L1", "U-42", "EASTERN PACIFIC", {1, 1, 1, 1}, {0, 0, 0, 0}));
  const StandInScene hunt("Hunt");
  OpenPage("quicklaunch=AB3CD&userid=42&scene=hunt");
  ASSERT_TRUE(WaitFor([] { return Shown(kClickToContinue); }));
  Press();
  ASSERT_TRUE(WaitFor([] { return ActiveScene() == "Hunt"; }));
  // The stand-in activity sends the student back to the menu after a few seconds.
  RunGameSeconds(6);
  ASSERT_EQ(ActiveScene(), "MainMenu");
  EXPECT_TRUE(Shown(kNotice));
  EXPECT_EQ(TextAt(kNotice),
            "Please close this tab and head back to your digital journal to discuss your "
            "experience");
  EXPECT_FALSE(Find("LockViewHolder/ButtonCanvas")->GetComponent<GraphicRaycaster>()->enabled());
  EXPECT_FALSE(Find("Main Camera/ReticlePointer")->GetComponent<MeshRenderer>()->enabled());
  // Back at its menu the page signs in again with the stored code.
  ASSERT_TRUE(WaitFor([&] { return RequestsTo("/quick_class").size() == 2; }));
}

TEST_F(MainMenuLaunchTest, LoadedActivityStartsOnlyOnAPressWhileLoadedIsShown) {
  AddClass("one11", ClassAnswer("C-1", "Solo", {{"s4", "Kai", "Moana"}}, {}));
  Launch();
  SignIn("ONE11", "");
  ASSERT_TRUE(Click(kHunt));
  EXPECT_FALSE(Find("LockViewHolder/ButtonCanvas")->GetComponent<GraphicRaycaster>()->enabled());
  ASSERT_TRUE(WaitFor([] { return Shown(kNotice); }));
  EXPECT_EQ(TextAt(kNotice), "View Hunt\nLoading...");
  EXPECT_FALSE(Shown(kClickToContinue));

  // A press released while loading is forgotten.
  Press();
  ASSERT_TRUE(WaitFor([] { return Shown(kClickToContinue); }));
  EXPECT_EQ(TextAt(kNotice), "View Hunt\nLoaded!");
  RunGameSeconds(3);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  EXPECT_TRUE(Shown(kClickToContinue));

  // A press now hides the notice at once and lets the activity in 1.75 seconds later.
  Input::SetButton("XRI_Right_Trigger", true);
  Frame();
  const float pressed = Time::time();
  EXPECT_FALSE(Shown(kClickToContinue));
  EXPECT_FALSE(Shown(kNotice));
  Input::SetButton("XRI_Right_Trigger", false);
  RunUntilGameTime(pressed + 1.7f);
  EXPECT_EQ(ActiveScene(), "MainMenu");
  RunUntilGameTime(pressed + 1.8f);
  EXPECT_EQ(ActiveScene(), "Hunt");
}

}  // namespace

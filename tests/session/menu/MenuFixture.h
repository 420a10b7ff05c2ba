#pragma once
// The real menu scene against a fake account service and a fake dashboard on 127.0.0.1, played
// through input: the head (main camera) is turned to aim the gaze, the select button pressed,
// and the class code typed on the scripted keyboard. Frames are stepped on the fixed clock;
// while a request is out the wall clock is given a moment, as the game runner does.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "accounts/TidemarkAccounts.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/PointerSystem.h"
#include "platform/input/VirtualKeyboard.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/render/Camera.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "session/GamePlayerInfo.h"
#include "session/menu/MainMenuController.h"
#include "support/LoopbackServer.h"

namespace menutest {

inline constexpr const char* kKey = "a3f1c9e27b5d4086f2e9c1b7d3a5e804";
inline constexpr float kFrame = 1.0f / 60;

// Objects of the menu scene, by path.
inline constexpr const char* kLogIn =
    "LockViewHolder/ButtonCanvas/TidemarkAccountManager/LogInButton";
inline constexpr const char* kLogOut =
    "LockViewHolder/ButtonCanvas/TidemarkAccountManager/LogOutButton";
inline constexpr const char* kSwitch =
    "LockViewHolder/ButtonCanvas/TidemarkAccountManager/SwitchButton";
inline constexpr const char* kHunt = "LockViewHolder/ButtonCanvas/HuntButton";
inline constexpr const char* kDive = "LockViewHolder/ButtonCanvas/DiveButton";
inline constexpr const char* kBoat = "LockViewHolder/ButtonCanvas/BoatButton";
inline constexpr const char* kSites = "LockViewHolder/ButtonCanvas/SitesButton";
inline constexpr const char* kUserName = "LockViewHolder/InfoCanvas/UserName";
inline constexpr const char* kVersion = "LockViewHolder/InfoCanvas/VersionLabel";
inline constexpr const char* kSelector = "LockViewHolder/SelectorCanvas/SelectorView";
inline constexpr const char* kSelectorTitle = "LockViewHolder/SelectorCanvas/SelectorView/Title";
inline constexpr const char* kSelectorBack =
    "LockViewHolder/SelectorCanvas/SelectorView/BackButton";
inline constexpr const char* kScroller = "LockViewHolder/SelectorCanvas/SelectorView/Scroller";
inline constexpr const char* kPrompt = "LockViewHolder/PromptCanvas/ClassCodePrompt";
inline constexpr const char* kNotice = "Main Camera/ViewCanvas/NoticeText";
inline constexpr const char* kClickToContinue = "Main Camera/ViewCanvas/ClickToContinueText";

/// @brief One member of a fake class.
struct Member {
  std::string id, firstName, lastName;
};

/// @brief The answer of "/quick_class" for a class with these members.
inline std::string ClassAnswer(const std::string& courseId, const std::string& title,
                               const std::vector<Member>& students,
                               const std::vector<Member>& teachers) {
  const auto list = [](const std::vector<Member>& members) {
    std::string out = "[";
    for (size_t i = 0; i < members.size(); ++i)
      out += (i ? "," : "") + std::string(R"({"id":")") + members[i].id + R"(","first_name":")" +
             members[i].firstName + R"(","last_name":")" + members[i].lastName + R"("})";
    return out + "]";
  };
  return R"({"course":{"id":"k-)" + courseId + R"(","course_id":")" + courseId + R"(","title":")" +
         title + R"(","owner_id":"t-1"},"students":)" + list(students) + R"(,"teachers":)" +
         list(teachers) + "}";
}

/// @brief A progress answer with news: access and completion as 0 or 1 in the order hunt,
/// dive, boat, sites.
inline std::string ProgressAnswer(const std::string& lastData, const std::string& uuid,
                                  const std::string& site, std::array<int, 4> access,
                                  std::array<int, 4> done) {
  const char* accessNames[] = {"vrViewHunt", "vrTagDive", "vrBoat", "vrSiteDive"};
  std::string data = R"({"uuid":")" + uuid + R"(","diveSite":")" + site + "\"";
  for (int i = 0; i < 4; ++i) {
    data += ",\"" + std::string(accessNames[i]) + "\":" + std::to_string(access[i]);
    data += ",\"" + std::string(accessNames[i]) + "Done\":" + std::to_string(done[i]);
  }
  return R"({"lastData":")" + lastData + R"(","data":)" + data + "}}";
}

/// @brief The fake services and a run of the game on the real menu scene.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Prefs::UseMemory();
    platform::Config::Reset();
    platform::Application::Reset();
    platform::Config::Set("classroom.key", kKey);
    for (const char* k :
         {"accounts.productionAddress", "accounts.developmentAddress", "accounts.localTestAddress"})
      platform::Config::Set(k, server.Url("/quick_class"));
    for (const char* k :
         {"dashboard.productionBase", "dashboard.developmentBase", "dashboard.localTestBase"})
      platform::Config::Set(k, server.Url("/api"));
    platform::Config::Set("pageHosts.production", "play.reef.test");
    platform::Config::Set("pageHosts.development", "dev.play.reef.test");
    platform::Config::Set("pageHosts.localTest", "localhost:");
    platform::Http::SetTimeouts(1.0, 5.0);
    platform::Http::SetTransport(std::make_unique<platform::CurlTransport>());

    server.On("POST", "/quick_class", [this](const testsupport::RecordedRequest& r) {
      std::string code;
      for (const auto& f : r.Fields())
        if (f.name == "quick_code") code = f.value;
      std::lock_guard<std::mutex> lock(mutex);
      const auto it = classes.find(code);
      return testsupport::LoopbackReply{
          200,
          it != classes.end() ? it->second : R"({"course":false,"students":[],"teachers":[]})",
          "application/json",
          {}};
    });
    server.On("POST", "/api/findUserProgress", [this](const testsupport::RecordedRequest&) {
      std::lock_guard<std::mutex> lock(mutex);
      return progressReply;
    });
    server.SetFallback(200, "ok");
  }

  void TearDown() override {
    engine.reset();
    platform::Http::Shutdown();
    platform::Http::SetTimeouts(platform::Http::kDefaultConnectSeconds,
                                platform::Http::kDefaultTotalSeconds);
    platform::Input::Reset();
    platform::Application::Reset();
    platform::Config::Reset();
    platform::EncryptedPrefs::ClearKey();
  }

  /// @brief The class the account service answers for `code` (lower case, as sent).
  void AddClass(const std::string& code, std::string answer) {
    std::lock_guard<std::mutex> lock(mutex);
    classes[code] = std::move(answer);
  }
  /// @brief What the dashboard answers to every progress request from now on.
  void SetProgress(std::string body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex);
    progressReply = {status, std::move(body), "application/json", {}};
  }

  /// @brief A new run of the game (the preference store carries over), started in the menu.
  void Launch() {
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    platform::SceneManager::LoadScene("MainMenu");
    Frame();
  }

  void Frame() {
    engine->Tick(kFrame);
    if (platform::Http::Transport().InFlight() > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  /// @brief Steps frames until `done` holds; false after five seconds of wall-clock time.
  bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }
  /// @brief Steps frames until the game clock reads `time`.
  void RunUntilGameTime(float time) {
    while (platform::Time::time() < time) Frame();
  }
  void RunGameSeconds(float seconds) { RunUntilGameTime(platform::Time::time() + seconds); }
  /// @brief Steps frames until every request sent has been answered.
  bool Settle() {
    return WaitFor([] { return platform::Http::Transport().InFlight() == 0; });
  }

  /// @brief The object at `path` from the roots of any loaded scene, hidden ones included.
  static platform::SceneObject* Find(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    auto scenes = platform::SceneManager::LoadedScenes();
    scenes.push_back(&platform::Engine::Current().persistentScene());
    for (platform::Scene* s : scenes)
      for (platform::SceneObject* o : s->GetRootGameObjects()) {
        if (o->name() != root) continue;
        if (platform::SceneObject* found = rest.empty() ? o : o->FindChild(rest)) return found;
      }
    return nullptr;
  }
  static std::string TextAt(const std::string& path) {
    platform::SceneObject* o = Find(path);
    auto* t = o ? o->GetComponentInChildren<platform::Text>(true) : nullptr;
    return t ? t->text : "<missing " + path + ">";
  }
  static bool Shown(const std::string& path) {
    platform::SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  /// @brief An activity button is unlocked: drawn and hit by the pointer.
  static bool Unlocked(const std::string& path) {
    platform::SceneObject* o = Find(path);
    auto* g = o ? o->GetComponent<platform::CanvasGroup>() : nullptr;
    return g && g->alpha == 1 && g->blocksRaycasts;
  }
  static MainMenuController& Menu() {
    auto* menu = platform::FindObjectOfType<MainMenuController>();
    if (!menu) throw std::runtime_error("no menu");
    return *menu;
  }
  static std::string ActiveScene() { return platform::SceneManager::GetActiveScene().name(); }

  /// @brief Turns the head towards `obj` and gives the pointer a frame to find it.
  bool Aim(platform::SceneObject& obj) {
    platform::Camera* camera = platform::Camera::main();
    if (!camera) return false;
    camera->transform().LookAt(obj.transform().position());
    Frame();
    return platform::PointerSystem::CurrentTarget() == &obj;
  }
  /// @brief Presses and releases the select button over two frames.
  void Press() {
    platform::Input::SetMouseButton(0, true);
    Frame();
    platform::Input::SetMouseButton(0, false);
    Frame();
  }
  /// @brief Looks at the button at `path` and clicks it; false when the gaze cannot reach it.
  bool Click(const std::string& path) {
    platform::SceneObject* obj = Find(path);
    if (!obj || !Aim(*obj)) return false;
    Press();
    return true;
  }
  /// @brief The selector's entries in list order, by caption.
  static std::vector<platform::SceneObject*> Entries() {
    std::vector<platform::SceneObject*> out;
    if (platform::SceneObject* scroller = Find(kScroller))
      for (const auto& child : scroller->children()) out.push_back(child.get());
    return out;
  }
  static std::vector<std::string> EntryCaptions() {
    std::vector<std::string> out;
    for (platform::SceneObject* e : Entries())
      out.push_back(e->GetComponentInChildren<platform::Text>(true)->text);
    return out;
  }
  /// @brief Clicks the selector entry with this caption.
  bool ClickEntry(const std::string& caption) {
    for (platform::SceneObject* e : Entries())
      if (e->GetComponentInChildren<platform::Text>(true)->text == caption) {
        if (!Aim(*e)) return false;
        Press();
        return true;
      }
    return false;
  }
  /// @brief Types on the in-world keyboard, one key a frame, then ENTER.
  void Type(const std::string& keys, bool enter = true) {
    auto* keyboard = platform::ScriptedKeyboard::Active();
    ASSERT_NE(keyboard, nullptr);
    for (char c : keys) {
      keyboard->PressKey(std::string(1, c));
      Frame();
    }
    if (enter) {
      keyboard->PressKey(platform::VirtualKeyboard::kEnter);
      Frame();
    }
  }
  static bool KeyboardOpen() { return platform::VirtualKeyboard::Current().IsOpen(); }

  /// @brief Requests that reached `path`, in arrival order.
  std::vector<testsupport::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<testsupport::RecordedRequest> out;
    for (auto& r : server.Requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  std::vector<testsupport::RecordedRequest> ProgressRequests() const {
    return RequestsTo("/api/findUserProgress");
  }

  /// @brief Signs in by typing `code` and clicking the entry `who` (when the class lists more
  /// than one), then waits for the progress answer.
  void SignIn(const std::string& code, const std::string& who) {
    const size_t asked = ProgressRequests().size();
    ASSERT_TRUE(Click(kLogIn));
    Type(code);
    ASSERT_TRUE(WaitFor([&] { return Shown(kSelector) || ProgressRequests().size() > asked; }));
    if (!who.empty()) {
      ASSERT_TRUE(ClickEntry(who));
    }
    ASSERT_TRUE(Settle());
  }

  // The server's handlers read these from its own threads, so they outlive it.
  std::mutex mutex;
  std::map<std::string, std::string> classes;
  testsupport::LoopbackReply progressReply{200, R"({"lastData":"none"})", "application/json", {}};
  testsupport::LoopbackServer server;
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace menutest

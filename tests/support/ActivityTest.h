#pragma once
// What the activity tests share: a fresh engine, a signed-in student whose dashboard reports
// land in an in-process transport, the fixed frame step, the student's eyes and hands (aim the
// gaze, press, hold, release), the information panel as the student sees it, and the reports
// sent so far.
//
// Header-level on purpose: it reaches into the dive part, which every activity test program
// links and the other test programs (which link this folder too) do not.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dashboard/DashboardPoster.h"
#include "dive/InfoPanel.h"
#include "dive/PlayerController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/render/Camera.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/xr/XR.h"
#include "session/GamePlayerInfo.h"

namespace activitytest {

/// @brief The form fields of one report, in sending order.
using Form = std::vector<std::pair<std::string, std::string>>;

/// @brief A test of one activity whose controller, of type `Controller`, sits on "Player".
template <class Controller>
class ActivityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Prefs::UseMemory();
    platform::Config::Set("classroom.key", "a3f1c9e27b5d4086f2e9c1b7d3a5e804");
    platform::Application::Reset();
    platform::Clock::Fix(638396640000000000LL);
    transport = &platform::FakeTransport::Install();
    transport->SetAutoResponder([](const platform::WebRequest&) {
      return platform::WebResult{false, 200, "ok", ""};
    });
    engine = std::make_unique<platform::Engine>();
    DashboardPoster::baseUri = "http://dashboard.test/api";
    auto& player = GamePlayerInfo::Instance();
    player.SetCourseValues("C-17", "Reef Class", "Ms Tide");
    player.SetUserValues("S-3", "Ana", "Reyes");
    player.SetUUID("U-9");
    platform::Assets::Register(
        "Reward", std::make_shared<platform::AudioClip>(platform::AudioClip{"Reward", 0.8f}));
    platform::Assets::Register(
        "NoReward", std::make_shared<platform::AudioClip>(platform::AudioClip{"NoReward", 0.5f}));
    platform::SceneManager::RegisterBuilder("MainMenu", [](platform::Scene&) {});
  }

  void TearDown() override {
    engine.reset();
    platform::SceneManager::ClearBuilders();
    platform::Http::Shutdown();
    platform::Input::Reset();
    platform::Clock::Unfix();
    platform::Application::Reset();
    platform::XRSettings::Reset();
    platform::Config::Reset();
    platform::EncryptedPrefs::ClearKey();
  }

  /// @brief Registers a mixer named `name` with the sound groups and volumes the controllers
  /// turn down while paused.
  static void RegisterMixer(const std::string& name) {
    platform::Assets::Register(
        name, platform::AudioMixer::Make(name, {"SFX", "Ambient"},
                                         {{"Ambient SFX - Volume", 0}, {"SFX - Volume", 0}}));
  }

  /// @brief Registers `scene` as the scene `name` and loads it on its own.
  static void LoadScene(const std::string& name, const platform::Json& scene) {
    platform::SceneManager::RegisterBuilder(
        name, [scene, name](platform::Scene& s) { platform::SceneLoader::Build(s, scene, name); });
    platform::SceneManager::LoadScene(name);
  }

 public:
  // The student's side, public so that tables of cases can drive it.

  /// @brief Every game-time step of these tests: exact in binary, so sums stay exact.
  static constexpr float kStep = 0.125f;

  /// @brief One frame of `dt` game seconds.
  void Frame(float dt = kStep) { engine->Tick(dt); }
  /// @brief Frames of `dt` until `seconds` have passed.
  void Run(float seconds, float dt = kStep) {
    for (float t = 0; t < seconds; t += dt) Frame(dt);
  }
  /// @brief Frames until `done` holds, at most `seconds`; false when it never did.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += kStep) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  /// @brief Runs frames until the start panel waits for the click (at most `startWithin`).
  void RunToStartPanel() {
    using State = PlayerController::GameState;
    ASSERT_TRUE(RunUntil([] { return Activity().gameState == State::WaitingToStart; }, startWithin))
        << "no start panel";
  }

  /// @brief Presses the select button for one frame and lets go on the next.
  void Click() { Hold(0); }
  /// @brief Presses the select button, keeps it down for `frames` more frames, lets go.
  void Hold(int frames) {
    platform::Input::SetMouseButton(0, true);
    Frame();
    for (int i = 0; i < frames; ++i) Frame();
    platform::Input::SetMouseButton(0, false);
    Frame();
  }
  /// @brief Turns the head so the gaze rests on `target`.
  static void Look(platform::Vector3 target) {
    platform::Camera::main()->transform().LookAt(target);
  }

  /// @brief The activity's controller on "Player".
  [[nodiscard]] static Controller& Activity() {
    return *Object("Player").GetComponent<Controller>();
  }
  /// @brief The object named `name` in the loaded scenes, hidden ones included.
  [[nodiscard]] static platform::SceneObject& Object(const std::string& name) {
    platform::SceneObject* obj = platform::SceneObject::FindIncludingInactive(name);
    EXPECT_NE(obj, nullptr) << name;
    return *obj;
  }

  /// @brief The information panel as it stands, shown or not.
  [[nodiscard]] static InfoPanel& Panel() { return *Activity().TheInfoPanel(); }
  [[nodiscard]] static bool PanelShown() { return Panel().IsVisible(); }
  [[nodiscard]] static std::string PanelTitle() { return Panel().titleText->text; }
  [[nodiscard]] static std::string PanelText() { return Panel().contentText->text; }
  [[nodiscard]] static bool PanelHint() { return Panel().IsClickToContinueVisible(); }
  [[nodiscard]] static bool PanelImage() { return Panel().image->gameObject().activeSelf(); }
  /// @brief The panel's title and text while it is shown, else empty texts.
  [[nodiscard]] static std::pair<std::string, std::string> ShownPanel() {
    const InfoPanel* panel = Activity().TheInfoPanel();
    if (!panel || !panel->IsVisible()) return {};
    return {panel->titleText->text, panel->contentText->text};
  }
  /// @brief The panel's title while it is shown, else an empty text.
  [[nodiscard]] static std::string ShownTitle() { return ShownPanel().first; }

  /// @brief The paths of the dashboard reports sent so far ("/vrEndDive", ...).
  [[nodiscard]] std::vector<std::string> Reports() const {
    std::vector<std::string> paths;
    const std::string base = DashboardPoster::baseUri;
    for (const auto& request : transport->Requests()) {
      const std::string& url = request->url();
      paths.push_back(url.rfind(base, 0) == 0 ? url.substr(base.size()) : url);
    }
    return paths;
  }
  /// @brief How many reports went to `path`.
  [[nodiscard]] size_t ReportsTo(const std::string& path) const { return FormsTo(path).size(); }
  /// @brief The form fields of every report to `path`, in sending order.
  [[nodiscard]] std::vector<Form> FormsTo(const std::string& path) const {
    std::vector<Form> forms;
    const auto paths = Reports();
    for (size_t i = 0; i < paths.size(); ++i) {
      if (paths[i] != path) continue;
      Form& fields = forms.emplace_back();
      for (const auto& f : transport->Request(i).form()) fields.emplace_back(f.name, f.value);
    }
    return forms;
  }
  /// @brief The form fields of the last report to `path` (empty when none went there).
  [[nodiscard]] Form LastForm(const std::string& path) const {
    auto forms = FormsTo(path);
    return forms.empty() ? Form{} : std::move(forms.back());
  }

  std::unique_ptr<platform::Engine> engine;
  platform::FakeTransport* transport = nullptr;
  /// @brief Game seconds RunToStartPanel waits at the most (ten frames unless a fixture needs
  /// the time a scene takes to prepare).
  float startWithin = 10 * kStep;
};

}  // namespace activitytest

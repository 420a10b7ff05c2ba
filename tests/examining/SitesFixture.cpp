#include "SitesFixture.h"

#include <algorithm>

#include "dashboard/DashboardPoster.h"
#include "dive/InfoPanel.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Clock.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Config.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/net/HttpTransport.h"
#include "platform/render/Material.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/xr/XR.h"
#include "session/GamePlayerInfo.h"
#include "sites/DiveSiteSet.h"

using platform::Json;

namespace sitestest {
namespace {

// The scene as text, in the shape of the shipped scene files.
constexpr const char* kScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "Environment", "children": [
    {"name": "Reef", "children": [
      {"name": "Brain Coral", "components": [{"type": "MeshRenderer", "material": "Coral"}]}]},
    {"name": "Large Seaweed", "children": [{"name": "Kelp"}]},
    {"name": "Abundant Seaweed", "children": [{"name": "Seaweed Patches"}]},
    {"name": "Caustics", "components": [{"type": "Caustics"}, {"type": "Projector"}]}]},
  {"name": "InfoPanel", "components": [{"type": "InfoPanel", "infoPanel": "./Panel",
     "titleText": "./Panel/Title", "contentText": "./Panel/Content",
     "continueText": "./Panel/Continue", "image": "./Panel/Image"}],
   "children": [{"name": "Panel", "children": [
     {"name": "Title", "components": [{"type": "Text"}]},
     {"name": "Content", "components": [{"type": "Text"}]},
     {"name": "Continue", "components": [{"type": "Text", "text": "Click to continue"}]},
     {"name": "Image", "components": [{"type": "Image"}]}]}]},
  {"name": "BuoyBuddy", "components": [{"type": "Reefscope.Buoy", "targetToFollow": "Player"}],
   "children": [
     {"name": "QuitOrResumeCanvas", "components": [{"type": "Canvas"}]},
     {"name": "GameTrackingCanvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "StatusText", "components": [{"type": "Text"}]}]},
     {"name": "Buoy Body"}]},
  {"name": "FaderObject", "components": [{"type": "MeshRenderer"}, {"type": "FaderObject3D"}]},
  {"name": "Player", "tag": "Player", "position": [0, -8, 0],
   "components": [{"type": "ExaminingDivePlayerController", "sceneId": "vrsites",
     "startTitle": "Two reefs", "startText": "Look around both sites.",
     "endTitle": "Back on the boat", "endText": "Well done."}],
   "children": [
     {"name": "Main Camera", "tag": "MainCamera",
      "components": [{"type": "Camera"}, {"type": "UnderwaterEffect"}]},
     {"name": "TagSounds", "components": [{"type": "TagRewardSFXPlayer",
        "rewardClip": "Reward", "noRewardClip": "NoReward"}]}]}]})";

Json SiteJson(const Site& site) {
  return {{"siteName", site.name},
          {"changeWaterQualities", true},
          {"hasLargeSeaweed", site.largeSeaweed},
          {"siteObservations", site.observations}};
}

}  // namespace

void SitesTest::SetUp() {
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
  platform::Assets::Register("Coral", std::make_shared<platform::Material>("Coral"));
  platform::SceneManager::RegisterBuilder("MainMenu", [](platform::Scene&) {});
}

void SitesTest::TearDown() {
  platform::Input::SetMouseButton(0, false);
  engine.reset();
  platform::SceneManager::ClearBuilders();
  platform::Http::Shutdown();
  platform::Clock::Unfix();
  platform::Application::Reset();
  platform::XRSettings::Reset();
  platform::Config::Reset();
  platform::EncryptedPrefs::ClearKey();
}

void SitesTest::Load(const Site& healthy, const Site& unhealthy) {
  Json regions = Json::array();
  for (const char* name : {"EASTERN PACIFIC", "INDO-PACIFIC"})
    regions.push_back(
        {{"regionName", name}, {"siteData", {SiteJson(healthy), SiteJson(unhealthy)}}});
  platform::Assets::Register("TestSites",
                             DiveSiteSet::FromJson(Json{{"regionData", regions}}, "TestSites"));
  const Json menu = {{"objects",
                      {{{"name", "Dive Site Manager"},
                        {"components",
                         {{{"type", "DiveSiteManager"},
                           {"currentDiveSiteSet", "TestSites"},
                           {"regionIndex", 1}}}}}}}};
  platform::SceneManager::RegisterBuilder(
      "Menu", [menu](platform::Scene& s) { platform::SceneLoader::Build(s, menu, "Menu"); });
  platform::SceneManager::LoadScene("Menu");
  engine->RunFrames(3, kStep);
  const Json scene = Json::parse(kScene);
  platform::SceneManager::RegisterBuilder("TestSites", [scene](platform::Scene& s) {
    platform::SceneLoader::Build(s, scene, "TestSites");
  });
  platform::SceneManager::LoadScene("TestSites");
  Frame();
}

void SitesTest::RunToStartPanel() {
  using State = PlayerController::GameState;
  ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::WaitingToStart; }, 2));
}

void SitesTest::StartDive(const Site& healthy, const Site& unhealthy) {
  Load(healthy, unhealthy);
  RunToStartPanel();
  Run(3.5f);  // the site's preparation is over: the view is clear
  Click();
  ASSERT_EQ(Dive().gameState, PlayerController::GameState::InProgress);
}

void SitesTest::Frame(float dt) {
  engine->Tick(dt);
}

void SitesTest::Run(float seconds) {
  for (float t = 0; t < seconds; t += kStep) Frame();
}

bool SitesTest::RunUntil(const std::function<bool()>& done, float seconds) {
  for (float t = 0; t < seconds; t += kStep) {
    if (done()) return true;
    Frame();
  }
  return done();
}

void SitesTest::Click() {
  Hold(0);
}

void SitesTest::Hold(int frames) {
  platform::Input::SetMouseButton(0, true);
  Frame();
  for (int i = 0; i < frames; ++i) Frame();
  platform::Input::SetMouseButton(0, false);
  Frame();
}

ExaminingDivePlayerController& SitesTest::Dive() {
  return *Object("Player").GetComponent<ExaminingDivePlayerController>();
}

InfoPanel& SitesTest::Panel() {
  return *Dive().TheInfoPanel();
}

std::string SitesTest::PanelTitle() {
  return Panel().IsVisible() ? Panel().titleText->text : std::string();
}

platform::SceneObject& SitesTest::Object(const std::string& name) {
  platform::SceneObject* obj = platform::SceneObject::FindIncludingInactive(name);
  EXPECT_NE(obj, nullptr) << name;
  return *obj;
}

float SitesTest::SessionTime() {
  return Dive().DiveTimer()->CurrentTime();
}

std::vector<std::string> SitesTest::Reports() const {
  std::vector<std::string> paths;
  const std::string base = DashboardPoster::baseUri;
  for (const auto& request : transport->Requests()) {
    const std::string& url = request->url();
    paths.push_back(url.rfind(base, 0) == 0 ? url.substr(base.size()) : url);
  }
  return paths;
}

size_t SitesTest::ReportsTo(const std::string& path) const {
  const auto paths = Reports();
  return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
}

std::vector<std::vector<std::pair<std::string, std::string>>> SitesTest::Forms(
    const std::string& path) const {
  std::vector<std::vector<std::pair<std::string, std::string>>> forms;
  const auto paths = Reports();
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i] != path) continue;
    auto& fields = forms.emplace_back();
    for (const auto& f : transport->Request(i).form()) fields.emplace_back(f.name, f.value);
  }
  return forms;
}

}  // namespace sitestest

#include "DiveFixture.h"

#include <algorithm>

#include "dashboard/DashboardPoster.h"
#include "dive/TaggableOrganism.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/Clock.h"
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
#include "platform/xr/XR.h"
#include "session/GamePlayerInfo.h"

using platform::Json;

namespace divetest {
namespace {

Json Text(const std::string& name, const std::string& text = {}) {
  return {{"name", name}, {"components", Json::array({{{"type", "Text"}, {"text", text}}})}};
}

Json Picture(const std::string& name) {
  return {{"name", name}, {"components", Json::array({{{"type", "Image"}, {"sprite", name}}})}};
}

Json Panel(const std::string& name, const std::string& type, bool pyramid) {
  Json parts = Json::array({Text("Title"), Text("Content"), Text("Continue", "Click to continue")});
  Json panel = {{"type", type},
                {pyramid ? "foodPyramidPanel" : "infoPanel", "./Panel"},
                {"titleText", "./Panel/Title"},
                {"contentText", "./Panel/Content"},
                {"continueText", "./Panel/Continue"}};
  if (pyramid) {
    for (int level = 1; level <= 4; ++level) {
      const std::string part = "Level" + std::to_string(level);
      parts.push_back(Picture(part));
      panel["level" + std::to_string(level) + "Image"] = "./Panel/" + part;
    }
  } else {
    parts.push_back(Picture("Image"));
    panel["image"] = "./Panel/Image";
  }
  return {{"name", name},
          {"position", {0, 0, 2}},
          {"components", Json::array({panel})},
          {"children", Json::array({{{"name", "Panel"}, {"children", parts}}})}};
}

Json Calls(const std::string& method) {
  return Json::array({{{"target", "Player"}, {"method", method}}});
}

Json Buoy() {
  // Small buttons side by side on the buoy, well above the reef the diver looks at.
  auto button = [](const std::string& name, const std::string& method) {
    return Json{{"name", name},
                {"position", {name == "QuitButton" ? 0.4 : -0.4, 0, 0}},
                {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {0.6, 0.3}}},
                                            {{"type", "Button"}, {"onClick", Calls(method)}}})}};
  };
  return {
      {"name", "BuoyBuddy"},
      {"components",
       Json::array({{{"type", "Reefscope.Buoy"}, {"targetToFollow", "Player"}},
                    {{"type", "EventTrigger"},
                     {"triggers", Json::array({{{"event", "PointerClick"},
                                                {"calls", Calls("ClickHandler_Buoy")}}})}}})},
      {"children",
       Json::array(
           {{{"name", "QuitOrResumeCanvas"},
             {"components", Json::array({{{"type", "Canvas"}}, {{"type", "GraphicRaycaster"}}})},
             {"children", Json::array({button("ResumeButton", "ClickHandler_BuoyResume"),
                                       button("QuitButton", "ClickHandler_BuoyQuit")})}},
            {{"name", "GameTrackingCanvas"},
             {"components", Json::array({{{"type", "Canvas"}}})},
             {"children", Json::array({Text("StatusText")})}},
            {{"name", "Buoy Body"}}})}};
}

Json OrganismObject(const Organism& o) {
  Json taggable = {{"type", "TaggableOrganism"},
                   {"consumerLevel", o.level},
                   {"isAnimalia", true},
                   {"displayInformation", o.name + " lives here."}};
  if (!o.displayName.empty()) taggable["displayName"] = o.displayName;
  auto entry = [](const char* event, const char* method) {
    return Json{{"event", event}, {"calls", Json::array({{{"method", method}}})}};
  };
  return {{"name", o.name},
          {"position", {o.position.x, o.position.y, o.position.z}},
          {"components",
           Json::array({taggable,
                        {{"type", "SphereCollider"}, {"radius", 0.5}},
                        {{"type", "EventTrigger"},
                         {"triggers", Json::array({entry("PointerEnter", "StartGaze"),
                                                   entry("PointerExit", "StopGaze"),
                                                   entry("PointerClick", "TaggedItem")})}}})}};
}

Json Registry() {
  return {{"name", "GameManager"}, {"components", Json::array({{{"type", "GameManager"}}})}};
}

}  // namespace

Json ReefScene(const Reef& reef) {
  Json controller = {
      {"type", reef.controller},   {"sceneId", "vrdive"},
      {"startTitle", kStartTitle}, {"startText", "Tag every organism on the bar."},
      {"endTitle", kEndTitle},     {"endText", "Well done."},
      {"audioMixer", "DiveMixer"}, {"hideReticleUnlessLookingUp", reef.reticleOnlyLookingUp}};
  Json objects = Json::array();
  Json registry = Registry();
  registry["components"][0]["isGamifiedVersion"] = reef.gamified;
  objects.push_back(registry);
  if (reef.twoRegistries) objects.push_back(Registry());
  objects.push_back(Panel("InfoPanel", "InfoPanel", false));
  objects.push_back(Panel("FoodPyramidPanel", "FoodPyramidPanel", true));
  objects.push_back(Buoy());
  objects.push_back(
      {{"name", "FaderObject"},
       {"components", Json::array({{{"type", "MeshRenderer"}}, {{"type", "FaderObject3D"}}})}});
  objects.push_back(
      {{"name", "ReticlePointer"},
       {"components", Json::array({{{"type", "PointerReticle"}}, {{"type", "MeshRenderer"}}})}});
  objects.push_back(
      {{"name", "Screen Canvas"},
       {"components",
        Json::array({{{"type", "Canvas"}, {"renderMode", "screen"}}, {{"type", "RectTransform"}}})},
       {"children", Json::array({{{"name", "PointPopup"},
                                  {"active", false},
                                  {"components", Json::array({{{"type", "RectTransform"}},
                                                              {{"type", "CanvasGroup"}},
                                                              {{"type", "PointPopup"},
                                                               {"organismNameText", "./Name"},
                                                               {"numberText", "./Number"}}})},
                                  {"children", Json::array({Text("Name"), Text("Number")})}}})}});
  objects.push_back(
      {{"name", "UIManager"},
       {"components",
        Json::array({{{"type", "UIManager"}, {"pointPopupPrefab", "Screen Canvas/PointPopup"}}})}});
  if (reef.bar) {
    Json pictures = Json::array();
    for (const std::string& p : reef.pictures) pictures.push_back(Picture(p));
    objects.push_back({{"name", "OrganismBar"},
                       {"components", Json::array({{{"type", "OrganismBar"}}})},
                       {"children", pictures}});
  }
  for (const Organism& o : reef.organisms) objects.push_back(OrganismObject(o));
  objects.push_back(
      {{"name", "Player"},
       {"tag", "Player"},
       {"components", Json::array({controller})},
       {"children",
        Json::array({{{"name", "Main Camera"},
                      {"tag", "MainCamera"},
                      {"components", Json::array({{{"type", "Camera"}}})}},
                     {{"name", "TagSounds"},
                      {"components", Json::array({{{"type", "TagRewardSFXPlayer"},
                                                   {"rewardClip", "Reward"},
                                                   {"noRewardClip", "NoReward"}}})}}})}});
  return {{"objects", objects}};
}

void DiveTest::SetUp() {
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
  platform::Assets::Register(
      "DiveMixer", platform::AudioMixer::Make("DiveMixer", {"SFX", "Ambient"},
                                              {{"Ambient SFX - Volume", 0}, {"SFX - Volume", 0}}));
  platform::SceneManager::RegisterBuilder("MainMenu", [](platform::Scene&) {});
}

void DiveTest::TearDown() {
  engine.reset();
  platform::SceneManager::ClearBuilders();
  platform::Http::Shutdown();
  platform::Clock::Unfix();
  platform::Application::Reset();
  platform::XRSettings::Reset();
  platform::Config::Reset();
  platform::EncryptedPrefs::ClearKey();
}

void DiveTest::Load(const Reef& reef) {
  const Json scene = ReefScene(reef);
  platform::SceneManager::RegisterBuilder("TestDive", [scene](platform::Scene& s) {
    platform::SceneLoader::Build(s, scene, "TestDive");
  });
  platform::SceneManager::LoadScene("TestDive");
}

void DiveTest::RunToStartPanel() {
  for (int i = 0; i < 10 && Dive().gameState != PlayerController::GameState::WaitingToStart; ++i)
    Frame();
  ASSERT_EQ(Dive().gameState, PlayerController::GameState::WaitingToStart);
}

void DiveTest::StartDive(const Reef& reef) {
  Load(reef);
  RunToStartPanel();
  Look({0, 0, -5});  // open water: the start click tags nothing
  Click();
  ASSERT_EQ(Dive().gameState, PlayerController::GameState::InProgress);
}

void DiveTest::Frame(float dt) {
  engine->Tick(dt);
}

void DiveTest::Run(float seconds, float dt) {
  for (float t = 0; t < seconds; t += dt) Frame(dt);
}

void DiveTest::Click() {
  Hold(0);
}

void DiveTest::Hold(int frames) {
  platform::Input::SetMouseButton(0, true);
  Frame();
  for (int i = 0; i < frames; ++i) Frame();
  platform::Input::SetMouseButton(0, false);
  Frame();
}

void DiveTest::Look(platform::Vector3 target) {
  platform::Camera::main()->transform().LookAt(target);
}

void DiveTest::Tag(const std::string& name) {
  Look(Object(name).transform().position());
  Click();
}

EducationalDivePlayerController& DiveTest::Dive() {
  return *Object("Player").GetComponent<EducationalDivePlayerController>();
}

platform::SceneObject& DiveTest::Object(const std::string& name) {
  platform::SceneObject* obj = platform::SceneObject::FindIncludingInactive(name);
  EXPECT_NE(obj, nullptr) << name;
  return *obj;
}

TaggableOrganism& DiveTest::OrganismNamed(const std::string& name) {
  return *Object(name).GetComponent<TaggableOrganism>();
}

std::vector<std::string> DiveTest::Reports() const {
  std::vector<std::string> paths;
  const std::string base = DashboardPoster::baseUri;
  for (const auto& request : transport->Requests()) {
    const std::string& url = request->url();
    paths.push_back(url.rfind(base, 0) == 0 ? url.substr(base.size()) : url);
  }
  return paths;
}

size_t DiveTest::ReportsTo(const std::string& path) const {
  const auto paths = Reports();
  return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
}

std::vector<std::pair<std::string, std::string>> DiveTest::LastForm(const std::string& path) const {
  std::vector<std::pair<std::string, std::string>> fields;
  const auto paths = Reports();
  for (size_t i = paths.size(); i-- > 0;)
    if (paths[i] == path) {
      for (const auto& f : transport->Request(i).form()) fields.emplace_back(f.name, f.value);
      break;
    }
  return fields;
}

}  // namespace divetest

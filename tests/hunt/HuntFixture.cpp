#include "HuntFixture.h"

#include <algorithm>

#include "dashboard/DashboardPoster.h"
#include "dive/InfoPanel.h"
#include "hunt/GuideSpotlight.h"
#include "hunt/HuntingSpot.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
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
#include "platform/render/Camera.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/xr/XR.h"
#include "session/GamePlayerInfo.h"

using platform::Json;

namespace hunttest {
namespace {

Json Text(const std::string& name, const std::string& text = {}) {
  return {{"name", name}, {"components", Json::array({{{"type", "Text"}, {"text", text}}})}};
}

Json Picture(const std::string& name) {
  return {{"name", name}, {"components", Json::array({{{"type", "Image"}, {"sprite", name}}})}};
}

Json InfoPanel() {
  Json parts = Json::array(
      {Text("Title"), Text("Content"), Text("Continue", "Click to continue"), Picture("Image")});
  return {{"name", "InfoPanel"},
          {"position", {0, 0, 2}},
          {"components", Json::array({{{"type", "InfoPanel"},
                                       {"infoPanel", "./Panel"},
                                       {"titleText", "./Panel/Title"},
                                       {"contentText", "./Panel/Content"},
                                       {"continueText", "./Panel/Continue"},
                                       {"image", "./Panel/Image"}}})},
          {"children", Json::array({{{"name", "Panel"}, {"children", parts}}})}};
}

Json Buoy() {
  return {{"name", "BuoyBuddy"},
          {"components", Json::array({{{"type", "Reefscope.Buoy"}, {"targetToFollow", "Player"}}})},
          {"children", Json::array({{{"name", "QuitOrResumeCanvas"},
                                     {"components", Json::array({{{"type", "Canvas"}}})},
                                     {"children", Json::array({Text("Prompt")})}},
                                    {{"name", "GameTrackingCanvas"},
                                     {"components", Json::array({{{"type", "Canvas"}}})},
                                     {"children", Json::array({Text("StatusText")})}},
                                    {{"name", "Buoy Body"}}})}};
}

Json SpotObject(const Spot& spot) {
  auto entry = [](const char* event, const char* method) {
    return Json{{"event", event}, {"calls", Json::array({{{"method", method}}})}};
  };
  const Json snail = {
      {"name", "Cone Snail"},
      {"components", Json::array({{{"type", "Animator"}, {"controller", "TestCatch"}},
                                  {{"type", "HuntingActivity.ConusMagus"}}})}};
  return {{"name", spot.name},
          {"active", spot.active},
          {"position", {spot.position.x, spot.position.y, spot.position.z}},
          {"components",
           Json::array({{{"type", "HuntingActivity.HuntingSpot"}},
                        {{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
                        {{"type", "EventTrigger"},
                         {"triggers", Json::array({entry("PointerEnter", "StartGaze"),
                                                   entry("PointerExit", "StopGaze")})}}})},
          {"children",
           Json::array({{{"name", "Hunting Pair"},
                         {"components", Json::array({{{"type", "HuntingActivity.HuntingPair"}}})},
                         {"children", Json::array({snail})}}})}};
}

}  // namespace

Reef ThreeSpots() {
  Reef reef;
  reef.spots = {{"A", {-2.5f, -1.5f, 8}}, {"B", {0, -1.5f, 8}}, {"C", {2.5f, -1.5f, 8}}};
  return reef;
}

Json HuntScene(const Reef& reef) {
  Json objects = Json::array();
  objects.push_back(
      {{"name", "GameManager"}, {"components", Json::array({{{"type", "GameManager"}}})}});
  objects.push_back(InfoPanel());
  objects.push_back(Buoy());
  objects.push_back(
      {{"name", "FaderObject"},
       {"components", Json::array({{{"type", "MeshRenderer"}}, {{"type", "FaderObject3D"}}})}});
  objects.push_back(
      {{"name", "ReticlePointer"},
       {"components", Json::array({{{"type", "PointerReticle"}}, {{"type", "MeshRenderer"}}})}});
  Json pictures = Json::array();
  if (reef.pictures.empty()) {
    for (size_t n = 1; n <= reef.spots.size(); ++n) {
      pictures.push_back(Picture("Snail" + std::to_string(n)));
      pictures.push_back(Picture("Snail" + std::to_string(n) + "_Found"));
    }
  } else {
    for (const std::string& p : reef.pictures) pictures.push_back(Picture(p));
  }
  objects.push_back({{"name", "HuntingBar"},
                     {"components", Json::array({{{"type", "HuntingActivity.HuntingActivityUi"}}})},
                     {"children", pictures}});
  objects.push_back({{"name", "Light Beacon"},
                     {"position", {0, 6, 0}},
                     {"scale", {1.5, 1.5, 10}},
                     {"components", Json::array({{{"type", "HuntingActivity.GuideSpotlight"},
                                                  {"turnOffSpeed", 3}}})}});
  Json spots = Json::array();
  for (const Spot& s : reef.spots) spots.push_back(SpotObject(s));
  objects.push_back({{"name", "Hunting Spots"}, {"children", spots}});
  const Json controller = {{"type", "HuntingActivity.Player"},
                           {"sceneId", "vrhunt"},
                           {"startTitle", kStartTitle},
                           {"startText", "Look for the cone snails."},
                           {"endTitle", kEndTitle},
                           {"endText", "Well watched."},
                           {"audioMixer", "HuntMixer"},
                           {"diveLength", reef.diveLength},
                           {"baseHintTime", reef.baseHintTime},
                           {"huntingSpotContainer", "Hunting Spots"},
                           {"guideSpotlight", "Light Beacon"},
                           {"ui", "HuntingBar"}};
  objects.push_back(
      {{"name", "Player"},
       {"tag", "Player"},
       {"components", Json::array({controller})},
       {"children",
        Json::array({{{"name", "Main Camera"},
                      {"tag", "MainCamera"},
                      {"components", Json::array({{{"type", "Camera"}}})}},
                     {{"name", "HuntSounds"},
                      {"components", Json::array({{{"type", "TagRewardSFXPlayer"},
                                                   {"rewardClip", "Reward"},
                                                   {"noRewardClip", "NoReward"}}})}}})}});
  return {{"objects", objects}};
}

void HuntTest::SetUp() {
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
      "HuntMixer", platform::AudioMixer::Make("HuntMixer", {"SFX", "Ambient"},
                                              {{"Ambient SFX - Volume", 0}, {"SFX - Volume", 0}}));
  platform::SceneManager::RegisterBuilder("MainMenu", [](platform::Scene&) {});
}

void HuntTest::TearDown() {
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

void HuntTest::Load(const Reef& reef) {
  // Idle, then one play of the catch, then idle again, as the reef's snails do.
  const Json catchGraph = {
      {"kind", "AnimatorController"},
      {"parameters", Json::array({{{"name", "CatchPrey"}, {"type", "Trigger"}}})},
      {"states", Json::array({{{"name", "Idle"}, {"length", 3}, {"loop", true}},
                              {{"name", "CatchPrey"}, {"length", reef.catchSeconds}}})},
      {"transitions",
       Json::array({{{"from", "Idle"},
                     {"to", "CatchPrey"},
                     {"conditions", Json::array({{{"param", "CatchPrey"}, {"mode", "If"}}})}},
                    {{"from", "CatchPrey"}, {"to", "Idle"}, {"hasExitTime", true}}})}};
  platform::Assets::Register("TestCatch",
                             std::shared_ptr<platform::AnimatorController>(
                                 platform::AnimatorController::FromJson(catchGraph, "TestCatch")));
  const Json scene = HuntScene(reef);
  platform::SceneManager::RegisterBuilder("TestHunt", [scene](platform::Scene& s) {
    platform::SceneLoader::Build(s, scene, "TestHunt");
  });
  platform::SceneManager::LoadScene("TestHunt");
}

void HuntTest::StartHunt(const Reef& reef) {
  Load(reef);
  for (int i = 0; i < 10 && Hunt().gameState != PlayerController::GameState::WaitingToStart; ++i)
    Frame();
  ASSERT_EQ(Hunt().gameState, PlayerController::GameState::WaitingToStart);
  LookAtOpenWater();
  Click();
  ASSERT_EQ(Hunt().gameState, PlayerController::GameState::InProgress);
}

void HuntTest::Frame(float dt) {
  engine->Tick(dt);
}

void HuntTest::Run(float seconds, float dt) {
  for (float t = 0; t < seconds; t += dt) Frame(dt);
}

void HuntTest::RunUntilWatched(const std::string& spot, float seconds) {
  const platform::Ref<HuntingActivity::HuntingSpot> ref(&SpotNamed(spot));
  for (float t = 0; t < seconds && ref && !ref->watched; t += kStep) Frame();
  ASSERT_TRUE(!ref || ref->watched) << spot << " is still hunting";
}

void HuntTest::Click() {
  Hold(0);
}

void HuntTest::Hold(int frames) {
  platform::Input::SetMouseButton(0, true);
  Frame();
  for (int i = 0; i < frames; ++i) Frame();
  platform::Input::SetMouseButton(0, false);
  Frame();
}

void HuntTest::Look(platform::Vector3 target) {
  platform::Camera::main()->transform().LookAt(target);
}

void HuntTest::LookAtSpot(const std::string& name) {
  Look(Object(name).transform().position());
}

void HuntTest::LookAtOpenWater() {
  Look({0, 1, 8});
}

HuntingActivity::Player& HuntTest::Hunt() {
  return *Object("Player").GetComponent<HuntingActivity::Player>();
}

platform::SceneObject& HuntTest::Object(const std::string& name) {
  platform::SceneObject* obj = platform::SceneObject::FindIncludingInactive(name);
  EXPECT_NE(obj, nullptr) << name;
  return *obj;
}

HuntingActivity::HuntingSpot& HuntTest::SpotNamed(const std::string& name) {
  return *Object(name).GetComponent<HuntingActivity::HuntingSpot>();
}

HuntingActivity::GuideSpotlight& HuntTest::Beacon() {
  return *Object("Light Beacon").GetComponent<HuntingActivity::GuideSpotlight>();
}

std::pair<std::string, std::string> HuntTest::PanelShown() {
  const ::InfoPanel* panel = Hunt().TheInfoPanel();
  if (!panel || !panel->IsVisible()) return {};
  return {panel->titleText->text, panel->contentText->text};
}

bool HuntTest::PictureShown(const std::string& name) {
  const platform::SceneObject* picture = Object("HuntingBar").FindChild(name);
  EXPECT_NE(picture, nullptr) << name;
  return picture && picture->activeSelf();
}

size_t HuntTest::ReportsTo(const std::string& path) const {
  return FormsTo(path).size();
}

std::vector<std::vector<std::pair<std::string, std::string>>> HuntTest::FormsTo(
    const std::string& path) const {
  std::vector<std::vector<std::pair<std::string, std::string>>> forms;
  const std::string url = DashboardPoster::baseUri + path;
  for (const auto& request : transport->Requests()) {
    if (request->url() != url) continue;
    auto& fields = forms.emplace_back();
    for (const auto& f : request->form()) fields.emplace_back(f.name, f.value);
  }
  return forms;
}

}  // namespace hunttest

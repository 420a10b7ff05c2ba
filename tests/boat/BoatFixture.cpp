#include "BoatFixture.h"

#include <algorithm>
#include <stdexcept>

#include "boat/TaggableEquipmentItem.h"
#include "dashboard/DashboardPoster.h"
#include "dive/InfoPanel.h"
#include "dive/TagRewardSFXPlayer.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Clock.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Config.h"
#include "platform/core/Find.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/net/HttpTransport.h"
#include "platform/render/Camera.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/xr/XR.h"
#include "session/GamePlayerInfo.h"
#include "sites/BoatSiteSet.h"

using platform::Json;

namespace boattest {
namespace {

// A use animation of `useSeconds` with `events`, resting in "Check Equipment" afterwards; a
// later use leaves that state first.
std::string UseGraph(const std::string& events, float useSeconds) {
  return R"({"parameters": [{"name": "Use Equipment", "type": "Trigger"},
                            {"name": "Reset", "type": "Trigger"}],
    "defaultState": "Idle",
    "states": [{"name": "Idle", "length": 1, "loop": true},
               {"name": "Using", "length": )" +
         std::to_string(useSeconds) + R"(, "behaviours": ["CheckEquipmentEndState"],
                "events": )" +
         events + R"(},
               {"name": "Check Equipment", "length": 1, "loop": true}],
    "transitions": [{"from": "Idle", "to": "Using", "conditions": [{"param": "Use Equipment"}]},
                    {"from": "Using", "to": "Check Equipment", "hasExitTime": true},
                    {"from": "Check Equipment", "to": "Idle",
                     "conditions": [{"param": "Reset"}]}]})";
}

void RegisterGraph(const std::string& name, const std::string& text) {
  platform::Assets::Register(name, platform::AnimatorController::FromJson(Json::parse(text), name));
}

Json Text(const std::string& name, const std::string& text = {}) {
  return {{"name", name}, {"components", Json::array({{{"type", "Text"}, {"text", text}}})}};
}

Json InfoPanelObject() {
  Json parts =
      Json::array({Text("Title"),
                   Text("Content"),
                   Text("Continue", "Click to continue"),
                   {{"name", "Image"}, {"components", Json::array({{{"type", "Image"}}})}}});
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
          {"position", {0, 20, 0}},
          {"components", Json::array({{{"type", "Reefscope.Buoy"}}})},
          {"children", Json::array({{{"name", "Buoy Body"}},
                                    {{"name", "GameTrackingCanvas"},
                                     {"components", Json::array({{{"type", "Canvas"}}})},
                                     {"children", Json::array({Text("StatusText")})}},
                                    {{"name", "QuitOrResumeCanvas"},
                                     {"components", Json::array({{{"type", "Canvas"}}})}}})}};
}

Json Trigger(const char* event, const char* method) {
  return {{"event", event}, {"calls", Json::array({{{"method", method}}})}};
}

Json ItemObject(const Item& item) {
  Json components =
      Json::array({{{"type", "TaggableEquipmentItem"},
                    {"displayName", item.name},
                    {"displayInformation", item.name + " is kept on the deck."},
                    {"isRequiredToProgress", item.required},
                    {"useAnimationInsteadOfText", item.animated}},
                   {{"type", "SphereCollider"}, {"radius", 0.4}},
                   {{"type", "EventTrigger"},
                    {"triggers", Json::array({Trigger("PointerEnter", "StartGaze"),
                                              Trigger("PointerExit", "StopGaze"),
                                              Trigger("PointerClick", "TaggedItem")})}}});
  if (item.measurement >= 0)
    components.push_back({{"type", "MeasurementItem"}, {"measurementType", item.measurement}});
  const char* graph = item.observable         ? "TestObserving"
                      : item.measurement >= 0 ? "TestMeasuring"
                                              : "TestUsing";
  components.push_back({{"type", "Animator"}, {"controller", graph}});
  Json obj = {{"name", item.name},
              {"position", {item.position.x, item.position.y, item.position.z}},
              {"components", components}};
  if (item.observable) {
    obj["components"].push_back({{"type", "ObservableItem"}, {"observeSpot", "./Observe Spot"}});
    obj["children"] = Json::array({{{"name", "Observe Spot"}, {"position", {0, 0.5, -1}}}});
  }
  return obj;
}

Json Bar(const std::vector<std::string>& names) {
  Json elements = Json::array();
  for (const std::string& n : names)
    elements.push_back(
        {{"name", n},
         {"components", Json::array({{{"type", "EquipmentBarElement"}}})},
         {"children", Json::array({{{"name", "Fill"},
                                    {"components",
                                     Json::array({{{"type", "Image"}, {"enabled", false}}})}}})}});
  return {{"name", "EquipmentBar"},
          {"position", {0, -1, 2}},
          {"components", Json::array({{{"type", "EquipmentBar"}}})},
          {"children", elements}};
}

}  // namespace

Json DeckScene(const Deck& deck) {
  Json objects = Json::array();
  objects.push_back(
      {{"name", "GameManager"}, {"components", Json::array({{{"type", "GameManager"}}})}});
  if (deck.siteData)
    objects.push_back({{"name", "BoatSites"},
                       {"components", Json::array({{{"type", "BoatSiteManager"},
                                                    {"currentBoatSiteSet", "TestBoatSites"},
                                                    {"boatSiteIndex", 1}}})}});
  objects.push_back(InfoPanelObject());
  objects.push_back(Buoy());
  objects.push_back(
      {{"name", "FaderObject"},
       {"components", Json::array({{{"type", "MeshRenderer"}}, {{"type", "FaderObject3D"}}})}});
  objects.push_back(
      {{"name", "ReticlePointer"},
       {"components", Json::array({{{"type", "PointerReticle"}}, {{"type", "MeshRenderer"}}})}});
  std::vector<std::string> bar = deck.barElements;
  if (bar.empty())
    for (const Item& i : deck.items)
      if (i.required) bar.push_back(i.name);
  objects.push_back(Bar(bar));
  for (const Item& i : deck.items) objects.push_back(ItemObject(i));
  Json controller = {{"type", "EquipmentBoatPlayerController"},
                     {"sceneId", "vrboat"},
                     {"startTitle", kStartTitle},
                     {"startText", "Check every instrument before the dive."},
                     {"endTitle", "All checked"},
                     {"endText", "Time to dive."},
                     {"diveLength", deck.diveLength}};
  objects.push_back(
      {{"name", "Player"},
       {"tag", "Player"},
       {"components", Json::array({controller, {{"type", "Rigidbody"}, {"drag", 10}}})},
       {"children",
        Json::array(
            {{{"name", "Main Camera"},
              {"tag", "MainCamera"},
              {"components", Json::array({{{"type", "Camera"}}})},
              {"children", Json::array({{{"name", "Hands"},
                                         {"components", Json::array({{{"type", "Hands"}}})}}})}},
             {{"name", "TagSounds"},
              {"components", Json::array({{{"type", "TagRewardSFXPlayer"},
                                           {"rewardClip", "Reward"},
                                           {"noRewardClip", "NoReward"}}})}}})}});
  return {{"objects", objects}};
}

void BoatTest::SetUp() {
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
  // The checking text at once, then the reading (or the item's own text) a second in.
  RegisterGraph("TestMeasuring", UseGraph(R"([{"time": 0, "function": "DisplayCheckingItemPanel"},
      {"time": 1, "function": "DisplayInfoPanelWithMeasurement"}])",
                                          kUseSeconds));
  RegisterGraph("TestUsing", UseGraph(R"([{"time": 0, "function": "DisplayCheckingItemPanel"},
      {"time": 1, "function": "ShowTextAfterDelay", "arg": "0.5"}])",
                                      kUseSeconds));
  RegisterGraph("TestObserving", UseGraph("[]", 5));
  platform::Assets::Register("TestBoatSites", BoatSiteSet::FromJson(Json::parse(R"({"boatSites": [
        {"siteName": "Gulf of Chiriqui", "temperature": 28},
        {"siteName": "Tubbataha Reefs", "temperature": 29, "ph": 8.1, "salinity": 34.5,
         "clarityDescription": "The water is very clear.", "dissolvedOxygen": 6.3}]})"),
                                                                    "TestBoatSites"));
  platform::SceneManager::RegisterBuilder("MainMenu", [](platform::Scene&) {});
}

void BoatTest::TearDown() {
  engine.reset();
  platform::SceneManager::ClearBuilders();
  platform::Http::Shutdown();
  platform::Clock::Unfix();
  platform::Application::Reset();
  platform::XRSettings::Reset();
  platform::Config::Reset();
  platform::EncryptedPrefs::ClearKey();
}

void BoatTest::Load(const Deck& deck) {
  const Json scene = DeckScene(deck);
  platform::SceneManager::RegisterBuilder("TestBoat", [scene](platform::Scene& s) {
    platform::SceneLoader::Build(s, scene, "TestBoat");
  });
  platform::SceneManager::LoadScene("TestBoat");
  playCounts_.clear();
}

void BoatTest::RunToStartPanel() {
  for (int i = 0; i < 10 && Boat().gameState != PlayerController::GameState::WaitingToStart; ++i)
    Frame();
  ASSERT_EQ(Boat().gameState, PlayerController::GameState::WaitingToStart);
}

void BoatTest::StartSession(const Deck& deck) {
  Load(deck);
  RunToStartPanel();
  Hold(1);  // the press starts the session and, held a frame, closes the start panel
  ASSERT_EQ(Boat().gameState, PlayerController::GameState::InProgress);
}

void BoatTest::Frame(float dt) {
  engine->Tick(dt);
}

void BoatTest::Run(float seconds, float dt) {
  for (float t = 0; t < seconds; t += dt) Frame(dt);
}

void BoatTest::RunSessionTo(float seconds) {
  while (Boat().DiveTimer()->CurrentTime() < seconds &&
         Boat().gameState == PlayerController::GameState::InProgress)
    Frame();
}

void BoatTest::Hold(int frames) {
  platform::Input::SetMouseButton(0, true);
  Frame();
  for (int i = 0; i < frames; ++i) Frame();
  platform::Input::SetMouseButton(0, false);
  Frame();
}

void BoatTest::Tag(const std::string& name) {
  platform::Camera::main()->transform().LookAt(ItemNamed(name).transform().position());
  Click();
}

void BoatTest::ClickAway() {
  platform::Camera::main()->transform().LookAt({0, 50, 1});
  Click();
}

EquipmentBoatPlayerController& BoatTest::Boat() {
  return *Object("Player").GetComponent<EquipmentBoatPlayerController>();
}

platform::SceneObject& BoatTest::Object(const std::string& name) {
  platform::SceneObject* obj = platform::SceneObject::FindIncludingInactive(name);
  EXPECT_NE(obj, nullptr) << name;
  return *obj;
}

TaggableEquipmentItem& BoatTest::ItemNamed(const std::string& name) {
  // The item's bar element bears the same name.
  for (TaggableEquipmentItem* item : platform::FindObjectsOfType<TaggableEquipmentItem>(true))
    if (item->gameObject().name() == name) return *item;
  ADD_FAILURE() << "no item " << name;
  throw std::runtime_error("no item " + name);
}

bool BoatTest::PanelShown() {
  return Boat().TheInfoPanel()->IsVisible();
}

std::string BoatTest::PanelTitle() {
  return Boat().TheInfoPanel()->titleText->text;
}

std::string BoatTest::PanelText() {
  return Boat().TheInfoPanel()->contentText->text;
}

bool BoatTest::PanelHint() {
  return Boat().TheInfoPanel()->IsClickToContinueVisible();
}

bool BoatTest::PanelImage() {
  return Boat().TheInfoPanel()->image->gameObject().activeSelf();
}

std::vector<std::string> BoatTest::TakeSounds() {
  std::vector<std::string> started;
  const auto& sources = Boat().RewardPlayer()->Sources();
  playCounts_.resize(sources.size(), 0);
  for (size_t i = 0; i < sources.size(); ++i) {
    const platform::AudioSource* source = sources[i].get();
    if (!source) continue;
    for (int n = playCounts_[i]; n < source->playCount; ++n)
      started.push_back(source->clip ? source->clip->name : "");
    playCounts_[i] = source->playCount;
  }
  return started;
}

std::vector<std::string> BoatTest::Reports() const {
  std::vector<std::string> paths;
  const std::string base = DashboardPoster::baseUri;
  for (const auto& request : transport->Requests()) {
    const std::string& url = request->url();
    paths.push_back(url.rfind(base, 0) == 0 ? url.substr(base.size()) : url);
  }
  return paths;
}

size_t BoatTest::ReportsTo(const std::string& path) const {
  const auto paths = Reports();
  return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
}

}  // namespace boattest

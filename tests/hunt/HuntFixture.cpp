/*
 * Builds a test reef as a JSON scene and drives it the way a student would. `HuntScene` turns a
 * `Reef` into one list of objects, and `Load` registers the catch animation and loads that list as
 * a scene. `StartHunt` also clicks away the start panel, after which the look and run helpers move
 * the hunt along. The described objects refer to one another by name, so a name changed in one
 * place must change wherever it is quoted.
 */
#include "HuntFixture.h"

#include "hunt/GuideSpotlight.h"
#include "hunt/HuntingSpot.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "support/ActivityScene.h"

using platform::Json;

namespace hunttest {
namespace {

using activitytest::PictureObject;
using activitytest::TextObject;
using activitytest::TriggerEntry;

Json Buoy() {
  return {{"name", "BuoyBuddy"},
          {"components", Json::array({{{"type", "Reefscope.Buoy"}, {"targetToFollow", "Player"}}})},
          {"children", Json::array({{{"name", "QuitOrResumeCanvas"},
                                     {"components", Json::array({{{"type", "Canvas"}}})},
                                     {"children", Json::array({TextObject("Prompt")})}},
                                    {{"name", "GameTrackingCanvas"},
                                     {"components", Json::array({{{"type", "Canvas"}}})},
                                     {"children", Json::array({TextObject("StatusText")})}},
                                    {{"name", "Buoy Body"}}})}};
}

// The event trigger calls `StartGaze` when the pointer enters the spot and `StopGaze` when it
// leaves, so turning the head is enough to begin a hunt.
Json SpotObject(const Spot& spot) {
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
                         {"triggers", Json::array({TriggerEntry("PointerEnter", "StartGaze"),
                                                   TriggerEntry("PointerExit", "StopGaze")})}}})},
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
  objects.push_back(activitytest::GameManagerObject());
  objects.push_back(activitytest::InfoPanelObject());
  objects.push_back(Buoy());
  objects.push_back(activitytest::FaderObject());
  objects.push_back(activitytest::ReticleObject());
  Json pictures = Json::array();
  // An empty picture list means one pair per spot, numbered from 1: three spots give Snail1,
  // Snail1_Found and so on to Snail3_Found, six in all. A given list is used as it stands.
  if (reef.pictures.empty()) {
    for (size_t n = 1; n <= reef.spots.size(); ++n) {
      pictures.push_back(PictureObject("Snail" + std::to_string(n)));
      pictures.push_back(PictureObject("Snail" + std::to_string(n) + "_Found"));
    }
  } else {
    for (const std::string& p : reef.pictures) pictures.push_back(PictureObject(p));
  }
  objects.push_back({{"name", "HuntingBar"},
                     {"components", Json::array({{{"type", "HuntingActivity.HuntingActivityUi"}}})},
                     {"children", pictures}});
  // Width 1.5 at a turn-off speed of 3 units a second puts the beacon out in half a second, inside
  // the one second a test allows it.
  objects.push_back({{"name", "Light Beacon"},
                     {"position", {0, 6, 0}},
                     {"scale", {1.5, 1.5, 10}},
                     {"components", Json::array({{{"type", "HuntingActivity.GuideSpotlight"},
                                                  {"turnOffSpeed", 3}}})}});
  // Spots keep the order of `reef.spots`, which becomes the hierarchy order in which the player
  // gathers them.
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
  objects.push_back(activitytest::DiverObject(Json::array({controller})));
  return {{"objects", objects}};
}

void HuntTest::SetUp() {
  ActivityTest::SetUp();
  RegisterMixer("HuntMixer");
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
  // The graph depends on `catchSeconds`, so each load registers it anew, and ahead of `LoadScene`,
  // because the snails in that scene refer to it by name.
  platform::Assets::Register("TestCatch",
                             std::shared_ptr<platform::AnimatorController>(
                                 platform::AnimatorController::FromJson(catchGraph, "TestCatch")));
  LoadScene("TestHunt", HuntScene(reef));
}

// The head turns to open water before the click, so that the hunt does not open with the pointer
// on a spot and start a snail at once. If the closing assertion fails it ends only this helper;
// the calling test runs on.
void HuntTest::StartHunt(const Reef& reef) {
  Load(reef);
  RunToStartPanel();
  LookAtOpenWater();
  Click();
  ASSERT_EQ(Hunt().gameState, PlayerController::GameState::InProgress);
}

// A watched spot leaves the reef once out of view, so it is held through a `Ref`, and a spot that
// is gone counts as ended. A spot already watched costs no frame.
void HuntTest::RunUntilWatched(const std::string& spot, float seconds) {
  const platform::Ref<HuntingActivity::HuntingSpot> ref(&SpotNamed(spot));
  for (float t = 0; t < seconds && ref && !ref->watched; t += kStep) Frame();
  ASSERT_TRUE(!ref || ref->watched) << spot << " is still hunting";
}

void HuntTest::LookAtSpot(const std::string& name) {
  Look(Object(name).transform().position());
}

// This is as far ahead as the `ThreeSpots` row but 2.5 units higher, since those spots lie at
// -1.5.
void HuntTest::LookAtOpenWater() {
  Look({0, 1, 8});
}

HuntingActivity::HuntingSpot& HuntTest::SpotNamed(const std::string& name) {
  return *Object(name).GetComponent<HuntingActivity::HuntingSpot>();
}

HuntingActivity::GuideSpotlight& HuntTest::Beacon() {
  return *Object("Light Beacon").GetComponent<HuntingActivity::GuideSpotlight>();
}

// A picture missing from the bar records a failure and reads as not shown, so the test carries on
// without touching a null pointer.
bool HuntTest::PictureShown(const std::string& name) {
  const platform::SceneObject* picture = Object("HuntingBar").FindChild(name);
  EXPECT_NE(picture, nullptr) << name;
  return picture && picture->activeSelf();
}

}  // namespace hunttest

/*
 * Builds a boat deck scene as JSON from a short Deck description, loads it, and plays the diver on
 * it. The items refer by name to animation graphs and a site set that SetUp registers, so SetUp
 * must run before Load. StartSession goes from Load to a running session; after that Tag,
 * ClickAway and RunSessionTo drive it, and TakeSounds reports what was heard. The tally of sounds
 * already reported lives in playCounts_, which Load clears for each new scene.
 */
#include "BoatFixture.h"

#include <stdexcept>

#include "boat/TaggableEquipmentItem.h"
#include "dive/TagRewardSFXPlayer.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "sites/BoatSiteSet.h"
#include "support/ActivityScene.h"

using platform::Json;

namespace boattest {
namespace {

// A use animation of `useSeconds` with `events`, resting in "Check Equipment" afterwards; a
// later use leaves that state first.
std::string UseGraph(const std::string& events, float useSeconds) {
  // The text is pasted together, so events must itself be a valid JSON array, "[]" for none. Use
  // Equipment leads only out of Idle, Using moves on by itself when its time is up, and Reset is
  // the one way back, so a second use needs Reset before it.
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

// The name is the key that an item's Animator gives as its controller, so the two must match
// exactly.
void RegisterGraph(const std::string& name, const std::string& text) {
  platform::Assets::Register(name, platform::AnimatorController::FromJson(Json::parse(text), name));
}

using activitytest::TextObject;
using activitytest::TriggerEntry;

// Json::array is spelled out around each list because nlohmann's braces alone may turn a list of
// pairs into an object.
Json Buoy() {
  return {{"name", "BuoyBuddy"},
          {"position", {0, 20, 0}},
          {"components", Json::array({{{"type", "Reefscope.Buoy"}}})},
          {"children", Json::array({{{"name", "Buoy Body"}},
                                    {{"name", "GameTrackingCanvas"},
                                     {"components", Json::array({{{"type", "Canvas"}}})},
                                     {"children", Json::array({TextObject("StatusText")})}},
                                    {{"name", "QuitOrResumeCanvas"},
                                     {"components", Json::array({{{"type", "Canvas"}}})}}})}};
}

// Describes one item. Its flags decide which extra components it carries and which of the three
// test graphs animates it.
Json ItemObject(const Item& item) {
  Json components =
      Json::array({{{"type", "TaggableEquipmentItem"},
                    {"displayName", item.name},
                    {"displayInformation", item.name + " is kept on the deck."},
                    {"isRequiredToProgress", item.required},
                    {"useAnimationInsteadOfText", item.animated}},
                   {{"type", "SphereCollider"}, {"radius", 0.4}},
                   {{"type", "EventTrigger"},
                    {"triggers", Json::array({TriggerEntry("PointerEnter", "StartGaze"),
                                              TriggerEntry("PointerExit", "StopGaze"),
                                              TriggerEntry("PointerClick", "TaggedItem")})}}});
  // A negative measurement means the item measures nothing; 0 is a valid type, hence the
  // comparison with >= 0.
  if (item.measurement >= 0)
    components.push_back({{"type", "MeasurementItem"}, {"measurementType", item.measurement}});
  // Observing wins over measuring: an observable item with measurement 2 gets TestObserving, the
  // same item not observable gets TestMeasuring, and one with -1 gets TestUsing.
  const char* graph = item.observable         ? "TestObserving"
                      : item.measurement >= 0 ? "TestMeasuring"
                                              : "TestUsing";
  components.push_back({{"type", "Animator"}, {"controller", graph}});
  // The components are copied into the object here, so anything added later must go to
  // obj["components"], not to the local list.
  Json obj = {{"name", item.name},
              {"position", {item.position.x, item.position.y, item.position.z}},
              {"components", components}};
  // The observe spot is a path relative to the item, and it names the child created just below, so
  // both must change together.
  if (item.observable) {
    obj["components"].push_back({{"type", "ObservableItem"}, {"observeSpot", "./Observe Spot"}});
    obj["children"] = Json::array({{{"name", "Observe Spot"}, {"position", {0, 0.5, -1}}}});
  }
  return obj;
}

Json Bar(const std::vector<std::string>& names) {
  // Starts as an explicit array, so a bar without names still has an empty list of children and
  // not null.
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

// Puts the whole deck together, in the order the objects are listed in the scene.
Json DeckScene(const Deck& deck) {
  Json objects = Json::array();
  objects.push_back(activitytest::GameManagerObject());
  // Without site data the scene has no site manager. With it, index 1 picks the second site of the
  // registered set, Tubbataha Reefs, which has the full readings.
  if (deck.siteData)
    objects.push_back({{"name", "BoatSites"},
                       {"components", Json::array({{{"type", "BoatSiteManager"},
                                                    {"currentBoatSiteSet", "TestBoatSites"},
                                                    {"boatSiteIndex", 1}}})}});
  objects.push_back(activitytest::InfoPanelObject());
  objects.push_back(Buoy());
  objects.push_back(activitytest::FaderObject());
  objects.push_back(activitytest::ReticleObject());
  std::vector<std::string> bar = deck.barElements;
  // An empty list means the default bar: one element for each required item, in deck order.
  // Optional items get an element only if the deck names them.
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
  objects.push_back(activitytest::DiverObject(
      Json::array({controller, {{"type", "Rigidbody"}, {"drag", 10}}}),
      Json::array({{{"name", "Hands"}, {"components", Json::array({{{"type", "Hands"}}})}}})));
  return {{"objects", objects}};
}

void BoatTest::SetUp() {
  // The base fixture is set up first; the graphs and sites are then registered for the scenes that
  // Load builds.
  ActivityTest::SetUp();
  // The checking text at once, then the reading (or the item's own text) a second in.
  RegisterGraph("TestMeasuring", UseGraph(R"([{"time": 0, "function": "DisplayCheckingItemPanel"},
      {"time": 1, "function": "DisplayInfoPanelWithMeasurement"}])",
                                          kUseSeconds));
  RegisterGraph("TestUsing", UseGraph(R"([{"time": 0, "function": "DisplayCheckingItemPanel"},
      {"time": 1, "function": "ShowTextAfterDelay", "arg": "0.5"}])",
                                      kUseSeconds));
  // No events, so this animation shows no panel by itself; it just lasts five seconds.
  RegisterGraph("TestObserving", UseGraph("[]", 5));
  platform::Assets::Register("TestBoatSites", BoatSiteSet::FromJson(Json::parse(R"({"boatSites": [
        {"siteName": "Gulf of Chiriqui", "temperature": 28},
        {"siteName": "Tubbataha Reefs", "temperature": 29, "ph": 8.1, "salinity": 34.5,
         "clarityDescription": "The water is very clear.", "dissolvedOxygen": 6.3}]})"),
                                                                    "TestBoatSites"));
}

void BoatTest::Load(const Deck& deck) {
  LoadScene("TestBoat", DeckScene(deck));
  // The new scene has new audio sources that count from zero. Old tallies would hide their first
  // sounds.
  playCounts_.clear();
}

// A failed ASSERT here leaves only this helper, so a test that must not go on without a session
// has to check for the failure itself.
void BoatTest::StartSession(const Deck& deck) {
  Load(deck);
  RunToStartPanel();
  Hold(1);  // the press starts the session and, held a frame, closes the start panel
  ASSERT_EQ(Boat().gameState, PlayerController::GameState::InProgress);
}

// Stops at the first frame at or past the given time, or earlier if the session ends, so a caller
// that cares must check which happened.
void BoatTest::RunSessionTo(float seconds) {
  while (Boat().DiveTimer()->CurrentTime() < seconds &&
         Boat().gameState == PlayerController::GameState::InProgress)
    Frame();
}

// Aims at the item's current position and clicks, as a student would, so the tag passes through
// gaze and pointer handling and not a direct call.
void BoatTest::Tag(const std::string& name) {
  Look(ItemNamed(name).transform().position());
  Click();
}

// Aims far above the deck, for a click that is not meant for an item.
void BoatTest::ClickAway() {
  Look({0, 50, 1});
  Click();
}

TaggableEquipmentItem& BoatTest::ItemNamed(const std::string& name) {
  // The item's bar element bears the same name.
  for (TaggableEquipmentItem* item : platform::FindObjectsOfType<TaggableEquipmentItem>(true))
    if (item->gameObject().name() == name) return *item;
  // Records the failure with the name, then throws, because a function returning a reference has
  // nothing to return and the test can't go on.
  ADD_FAILURE() << "no item " << name;
  throw std::runtime_error("no item " + name);
}

// Returns the clips started since the last call, grouped by source and not by time, and marks them
// as taken.
std::vector<std::string> BoatTest::TakeSounds() {
  std::vector<std::string> started;
  const auto& sources = Boat().RewardPlayer()->Sources();
  // Sources added since the last call get a tally of 0, so all their plays are reported; existing
  // tallies are kept.
  playCounts_.resize(sources.size(), 0);
  for (size_t i = 0; i < sources.size(); ++i) {
    const platform::AudioSource* source = sources[i].get();
    if (!source) continue;
    // One entry for each new start: a tally of 1 and a playCount of 3 give two entries. They bear
    // the name of the clip the source holds now, or an empty one if it has none.
    for (int n = playCounts_[i]; n < source->playCount; ++n)
      started.push_back(source->clip ? source->clip->name : "");
    playCounts_[i] = source->playCount;
  }
  return started;
}

}  // namespace boattest

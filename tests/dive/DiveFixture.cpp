/*
 * Builds the scene description of a test reef and carries out the student's moves in it. ReefScene
 * puts together shared objects from the activity tests, the panels, buoy and organisms made by the
 * local helpers, and the diver with the controller that the Reef names. Objects refer to each
 * other only by name and path strings, so renaming one means changing each string that points at
 * it. DiveTest loads the result, waits for the start panel, and tags by aiming the view and
 * clicking, so a tag travels through the organism's event triggers instead of a direct call.
 */
#include "DiveFixture.h"

#include "dive/TaggableOrganism.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "support/ActivityScene.h"

using platform::Json;

namespace divetest {
namespace {

using activitytest::PictureObject;
using activitytest::TextObject;
using activitytest::TriggerEntry;

// The panel component finds its parts by paths relative to its own object, so each path has to
// match a name in the parts list under the "Panel" child.
Json FoodPyramidPanel() {
  Json parts = Json::array(
      {TextObject("Title"), TextObject("Content"), TextObject("Continue", "Click to continue")});
  Json panel = {{"type", "FoodPyramidPanel"},
                {"foodPyramidPanel", "./Panel"},
                {"titleText", "./Panel/Title"},
                {"contentText", "./Panel/Content"},
                {"continueText", "./Panel/Continue"}};
  // Each level adds a picture and the field that points to it: level 2 gives the picture "Level2"
  // and the entry "level2Image" with the path "./Panel/Level2". The session tests look the
  // pictures up by these same names.
  for (int level = 1; level <= 4; ++level) {
    const std::string part = "Level" + std::to_string(level);
    parts.push_back(PictureObject(part));
    panel["level" + std::to_string(level) + "Image"] = "./Panel/" + part;
  }
  return {{"name", "FoodPyramidPanel"},
          {"position", {0, 0, 2}},
          {"components", Json::array({panel})},
          {"children", Json::array({{{"name", "Panel"}, {"children", parts}}})}};
}

// Wraps one method name as the call list of a button or trigger. The target is the object named
// "Player", so the handlers must exist on a component of the diver.
Json Calls(const std::string& method) {
  return Json::array({{{"target", "Player"}, {"method", method}}});
}

Json Buoy() {
  // Small buttons side by side on the buoy, well above the reef the diver looks at.
  auto button = [](const std::string& name, const std::string& method) {
    // The centres are 0.8 apart and each button is 0.6 wide, which leaves a gap of 0.2, so a click
    // aimed at one button cannot land on the other.
    return Json{{"name", name},
                {"position", {name == "QuitButton" ? 0.4 : -0.4, 0, 0}},
                {"components", Json::array({{{"type", "RectTransform"}, {"sizeDelta", {0.6, 0.3}}},
                                            {{"type", "Button"}, {"onClick", Calls(method)}}})}};
  };
  // A click on the buoy itself and clicks on its two buttons end in three different handlers on
  // the diver. The status text has a canvas of its own, so it does not depend on the
  // quit-or-resume canvas being shown.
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
             {"children", Json::array({TextObject("StatusText")})}},
            {{"name", "Buoy Body"}}})}};
}

// The sphere collider gives the gaze something to hit, and the three triggers turn entering,
// leaving and clicking into calls on the organism.
Json OrganismObject(const Organism& o) {
  Json taggable = {{"type", "TaggableOrganism"},
                   {"consumerLevel", o.level},
                   {"isAnimalia", true},
                   {"displayInformation", o.name + " lives here."}};
  // The key is left out, not written as an empty string, so that the component keeps whatever it
  // does for a name that was not set.
  if (!o.displayName.empty()) taggable["displayName"] = o.displayName;
  return {
      {"name", o.name},
      {"position", {o.position.x, o.position.y, o.position.z}},
      {"components",
       Json::array({taggable,
                    {{"type", "SphereCollider"}, {"radius", 0.5}},
                    {{"type", "EventTrigger"},
                     {"triggers", Json::array({TriggerEntry("PointerEnter", "StartGaze"),
                                               TriggerEntry("PointerExit", "StopGaze"),
                                               TriggerEntry("PointerClick", "TaggedItem")})}}})}};
}

}  // namespace

Json ReefScene(const Reef& reef) {
  Json controller = {
      {"type", reef.controller},   {"sceneId", "vrdive"},
      {"startTitle", kStartTitle}, {"startText", "Tag every organism on the bar."},
      {"endTitle", kEndTitle},     {"endText", "Well done."},
      {"audioMixer", "DiveMixer"}, {"hideReticleUnlessLookingUp", reef.reticleOnlyLookingUp}};
  Json objects = Json::array();
  Json registry = activitytest::GameManagerObject();
  // The flag goes to the first component of the shared registry object, so GameManager has to stay
  // first in that list.
  registry["components"][0]["isGamifiedVersion"] = reef.gamified;
  objects.push_back(registry);
  // The second registry comes after the first and lacks the gamified flag, which lets a test tell
  // which of the two survived.
  if (reef.twoRegistries) objects.push_back(activitytest::GameManagerObject());
  objects.push_back(activitytest::InfoPanelObject());
  objects.push_back(FoodPyramidPanel());
  objects.push_back(Buoy());
  objects.push_back(activitytest::FaderObject());
  objects.push_back(activitytest::ReticleObject());
  // The popup is an inactive template that UIManager refers to by the path "Screen
  // Canvas/PointPopup". Tests look for its copies under the name "PointPopup(Clone)".
  objects.push_back(
      {{"name", "Screen Canvas"},
       {"components",
        Json::array({{{"type", "Canvas"}, {"renderMode", "screen"}}, {{"type", "RectTransform"}}})},
       {"children",
        Json::array({{{"name", "PointPopup"},
                      {"active", false},
                      {"components", Json::array({{{"type", "RectTransform"}},
                                                  {{"type", "CanvasGroup"}},
                                                  {{"type", "PointPopup"},
                                                   {"organismNameText", "./Name"},
                                                   {"numberText", "./Number"}}})},
                      {"children", Json::array({TextObject("Name"), TextObject("Number")})}}})}});
  objects.push_back(
      {{"name", "UIManager"},
       {"components",
        Json::array({{{"type", "UIManager"}, {"pointPopupPrefab", "Screen Canvas/PointPopup"}}})}});
  // The pictures keep the order given in the Reef, because the bar reads them in pairs: a plain
  // picture, then its "_Tagged" twin.
  if (reef.bar) {
    Json pictures = Json::array();
    for (const std::string& p : reef.pictures) pictures.push_back(PictureObject(p));
    objects.push_back({{"name", "OrganismBar"},
                       {"components", Json::array({{{"type", "OrganismBar"}}})},
                       {"children", pictures}});
  }
  for (const Organism& o : reef.organisms) objects.push_back(OrganismObject(o));
  objects.push_back(activitytest::DiverObject(Json::array({controller})));
  return {{"objects", objects}};
}

// The mixer is registered before a scene is loaded, since the controller's description refers to
// it by the name "DiveMixer".
void DiveTest::SetUp() {
  ActivityTest::SetUp();
  RegisterMixer("DiveMixer");
}

void DiveTest::Load(const Reef& reef) {
  LoadScene("TestDive", ReefScene(reef));
}

void DiveTest::StartDive(const Reef& reef) {
  Load(reef);
  RunToStartPanel();
  Look({0, 0, -5});  // open water: the start click tags nothing
  Click();
  // A failed assertion here returns from StartDive only, and the calling test runs on, so later
  // failures in the same test may just follow from this one.
  ASSERT_EQ(Dive().gameState, PlayerController::GameState::InProgress);
}

// Does not check that the tag took effect, so tests can also use it for tags that must be refused.
// The view stays on the organism afterwards, and a following Click is aimed there too.
void DiveTest::Tag(const std::string& name) {
  Look(Object(name).transform().position());
  Click();
}

// The object must be in the loaded scene and carry a TaggableOrganism, because the result is
// dereferenced without a check.
TaggableOrganism& DiveTest::OrganismNamed(const std::string& name) {
  return *Object(name).GetComponent<TaggableOrganism>();
}

}  // namespace divetest

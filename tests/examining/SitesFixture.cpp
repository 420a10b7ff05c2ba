/*
 * Builds the two-site dive the tests run in, from the sites a test hands over. Load turns them
 * into a dive site set, registers it as an asset, runs a small menu scene whose manager refers to
 * that asset, and then loads the dive scene from text. The order matters: the dive scene has no
 * manager of its own, so the menu must come first. StartDive goes on from there to the running
 * dive.
 */
#include "SitesFixture.h"

#include "platform/core/Assets.h"
#include "platform/render/Material.h"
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

// Sets the keys the site set is read from. The water qualities change at both sites, while the
// seaweed and the observations are the test's choice.
Json SiteJson(const Site& site) {
  return {{"siteName", site.name},
          {"changeWaterQualities", true},
          {"hasLargeSeaweed", site.largeSeaweed},
          {"siteObservations", site.observations}};
}

}  // namespace

void SitesTest::SetUp() {
  ActivityTest::SetUp();
  // The scene's Brain Coral names its material "Coral", so the asset has to be registered before a
  // dive scene is loaded.
  platform::Assets::Register("Coral", std::make_shared<platform::Material>("Coral"));
}

void SitesTest::Load(const Site& healthy, const Site& unhealthy) {
  Json regions = Json::array();
  // Both regions get the same two sites, and the menu's regionIndex of 1 picks the second region.
  // Within a region the order counts: the healthy site is dived first, the other second.
  for (const char* name : {"EASTERN PACIFIC", "INDO-PACIFIC"})
    regions.push_back(
        {{"regionName", name}, {"siteData", {SiteJson(healthy), SiteJson(unhealthy)}}});
  // The name must match currentDiveSiteSet in the menu below, and the asset must be there before
  // the menu loads.
  platform::Assets::Register("TestSites",
                             DiveSiteSet::FromJson(Json{{"regionData", regions}}, "TestSites"));
  const Json menu = {{"objects",
                      {{{"name", "Dive Site Manager"},
                        {"components",
                         {{{"type", "DiveSiteManager"},
                           {"currentDiveSiteSet", "TestSites"},
                           {"regionIndex", 1}}}}}}}};
  LoadScene("Menu", menu);
  // Gives the manager a few frames to start before the dive scene replaces the menu.
  engine->RunFrames(3, kStep);
  LoadScene("TestSites", Json::parse(kScene));
  // Runs the scene's first frame, so a test sees the panel as it first appears, before the start
  // panel replaces it.
  Frame();
}

void SitesTest::StartDive(const Site& healthy, const Site& unhealthy) {
  Load(healthy, unhealthy);
  RunToStartPanel();
  // Without this wait a test would begin with the view still fading in.
  Run(3.5f);  // the site's preparation is over: the view is clear
  Click();
  // Ends only this function on failure; the calling test still runs on.
  ASSERT_EQ(Dive().gameState, PlayerController::GameState::InProgress);
}

float SitesTest::SessionTime() {
  return Dive().DiveTimer()->CurrentTime();
}

}  // namespace sitestest

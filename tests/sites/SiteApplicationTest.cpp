/*
 * Checks what one site change does to a dive scene: water, organism populations, seaweed and
 * coral. Each test registers its sites with UseSites, calls DiveWith to carry the menu's manager
 * into a dive scene, then changes to a site and inspects the objects and the log. UseSites has to
 * come first, because DiveWith already chooses region 0, site 1, and that needs a set. Some
 * effects last beyond the site that caused them, so the order of changes within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SiteFixture.h"
#include "platform/base/Log.h"
#include "platform/core/Find.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UnderwaterEffect.h"
#include "sites/DiveSiteManager.h"

using namespace platform;

namespace {

// Each channel has a small tolerance because the expected values are float products that need not
// come out exact.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// Keeps the order of the given names, so results can be compared with a fixed list whatever order
// the organisms were hidden in. A name with no object is left out, so a destroyed organism would
// not count as hidden.
std::vector<std::string> HiddenNames(const std::vector<std::string>& names) {
  std::vector<std::string> hidden;
  for (const auto& name : names)
    if (auto* o = SceneObject::FindIncludingInactive(name); o && !o->activeSelf())
      hidden.push_back(name);
  return hidden;
}

class SiteApplication : public SiteTest {
 protected:
  // The menu's manager carried into a freshly loaded dive scene with `extra` objects in it.
  void DiveWith(Json extra = Json::array()) {
    StartInMenu();
    // Site 1 is chosen while still in the menu, which leaves site 0 of the same region for the
    // test to change to once the dive scene is loaded.
    DiveSiteManager::ChangeToRegionAndSite(0, 1);
    Json objects = DiveObjects();
    for (auto& o : extra) objects.push_back(o);
    AddScene("Dive", objects);
    SceneManager::LoadScene("Dive");
  }
};

// The rows fit a tint of half the strength and a transparency of 1 - 0.9 × strength, held within
// [0.2, 0.95]. For 0.15 that is 0.075 and 1 - 0.135 = 0.865; for 0 the 1 comes down to 0.95.
struct WaterCase {
  float colorStrength;
  float tintIntensity;
  float transparency;
};

class WaterQualities : public SiteApplication, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(WaterQualities, SiteSetsTintClarityBackgroundFogAndCaustics) {
  const WaterCase c = GetParam();
  UseSites(Site("Clear", {{"changeWaterQualities", true},
                          {"waterColor", {0.5, 0.6, 0.7, 1}},
                          {"colorStrength", c.colorStrength},
                          {"causticsStrength", 0.9}}),
           Site("Other"));
  DiveWith();

  DiveSiteManager::ChangeToSite(0);

  auto* water = FindObjectOfType<UnderwaterEffect>();
  ExpectColor(water->muddinessColor, {0.5f, 0.6f, 0.7f, 1});
  EXPECT_NEAR(water->muddinessIntensity, c.tintIntensity, 1e-6f);
  EXPECT_NEAR(water->transparencyUnderwater, c.transparency, 1e-6f);
  // The background is the water colour times 0.2 and the fog is 0.7 of that, with alpha left at 1:
  // red 0.5 gives 0.1 and then 0.07.
  ExpectColor(Camera::main()->backgroundColor, {0.1f, 0.12f, 0.14f, 1});
  ExpectColor(RenderSettings::fogColor, {0.07f, 0.084f, 0.098f, 1});
  EXPECT_FLOAT_EQ(Object("Caustics").GetComponent<Projector>()->material->GetFloat("_Brightness"),
                  0.9f);
  // The brightness went to the projector's own copy, never to the shared caustics material.
  EXPECT_FLOAT_EQ(Assets::Load<Material>("TestCaustics")->GetFloat("_Brightness"), 0.43f);
}

INSTANTIATE_TEST_SUITE_P(ColorStrengths, WaterQualities,
                         ::testing::Values(WaterCase{0.15f, 0.075f, 0.865f},  // initial value
                                           WaterCase{0, 0, 0.95f},            // clamped
                                           WaterCase{1, 0.5f, 0.2f}));        // clamped from 0.1

TEST_F(SiteApplication, SiteThatKeepsItsWaterLeavesTheSceneAsFound) {
  // The red water colour is authored without changeWaterQualities, so it must be ignored. If it
  // were used, the fog would turn red and the comparison below would fail.
  UseSites(Site("Untouched", {{"waterColor", {1, 0, 0, 1}}}), Site("Other"));
  DiveWith();
  const Color fog = RenderSettings::fogColor;

  DiveSiteManager::ChangeToSite(0);

  EXPECT_FLOAT_EQ(FindObjectOfType<UnderwaterEffect>()->transparencyUnderwater, 0.865f);
  EXPECT_EQ(RenderSettings::fogColor, fog);
}

// Half of 7 is 3.5, yet only 3 are removed, so the odd organism survives.
TEST_F(SiteApplication, HalfSurvivingOfSevenProducersRemovesThreeAtTheDrawnPlaces) {
  UseSites(Site("Thinned", {{"changeOrganismPopulations", true},
                            {"populationsVsTrophicLevelsCurve", {{0, 0.5}, {1, 0.5}}}}),
           Site("Other"));
  Json producers = Json::array();
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) {
    names.push_back("Producer " + std::to_string(i));
    producers.push_back(Organism(names.back(), "Producer"));
  }
  DiveWith(producers);
  // Each draw picks from the organisms still listed: 6 of 7, then 0 of 6, then 2 of 5.
  Random::QueueInts({6, 0, 2});
  LogCapture log;

  DiveSiteManager::ChangeToSite(0);

  EXPECT_EQ(HiddenNames(names),
            (std::vector<std::string>{"Producer 0", "Producer 3", "Producer 6"}));
  EXPECT_TRUE(log.Has(LogLevel::Info,
                      "Evaluated 50% for trophic level: Producer which has 7 currently.\n"
                      "3 of those will be removed."));
}

// The four levels are read at 0, 0.3125, 0.625 and 0.9375, where the curve has keys of 1, 0.75,
// 0.5 and 0.25. A level read at a neighbour's place would give a different percentage in the log.
TEST_F(SiteApplication, EachTrophicLevelIsReadAtItsOwnPlaceOnTheCurve) {
  UseSites(Site("Top predators gone",
                {{"changeOrganismPopulations", true},
                 {"populationsVsTrophicLevelsCurve",
                  {{0, 1}, {0.3125, 0.75}, {0.625, 0.5}, {0.9375, 0.25}, {1, 0.25}}}}),
           Site("Other"));
  const char* levels[] = {"Producer", "PrimaryConsumer", "SecondaryConsumer", "TertiaryConsumer"};
  Json organisms = Json::array();
  for (const char* level : levels)
    for (int i = 0; i < 4; ++i)
      organisms.push_back(Organism(std::string(level) + " " + std::to_string(i), level));
  DiveWith(organisms);
  LogCapture log;

  DiveSiteManager::ChangeToSite(0);

  const char* expected[] = {
      "Evaluated 100% for trophic level: Producer which has 4 currently.\n0 of those will be "
      "removed.",
      "Evaluated 75% for trophic level: PrimaryConsumer which has 4 currently.\n1 of those will "
      "be removed.",
      "Evaluated 50% for trophic level: SecondaryConsumer which has 4 currently.\n2 of those will "
      "be removed.",
      "Evaluated 25% for trophic level: TertiaryConsumer which has 4 currently.\n3 of those will "
      "be removed."};
  // With four organisms per level, each step up loses one more, so the level's index is also the
  // number hidden. No draws are queued, so which ones go is left open and only the count is
  // checked.
  for (int l = 0; l < 4; ++l) {
    EXPECT_TRUE(log.Has(LogLevel::Info, expected[l])) << expected[l];
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(std::string(levels[l]) + " " + std::to_string(i));
    EXPECT_EQ(HiddenNames(names).size(), static_cast<size_t>(l)) << levels[l];
  }
}

TEST_F(SiteApplication, UneditedCurveKeepsEveryLevelAndFlaggedOrganismsGo) {
  // The curve is left out, so it keeps everyone and any loss comes from the flag alone.
  UseSites(Site("No shells", {{"changeOrganismPopulations", true}, {"removeOrganisms", "Shelled"}}),
           Site("Other"));
  // The flag is written once as a name and once as the number 1, and both must match. The Grouper
  // has no flags and stays.
  DiveWith({Organism("Giant Clam", "Producer", {{"organismFlags", {"Shelled"}}}),
            Organism("Cone Snail", "SecondaryConsumer", {{"organismFlags", 1}}),
            Organism("Grouper", "TertiaryConsumer")});
  LogCapture log;

  DiveSiteManager::ChangeToSite(0);

  // The clam is still counted here although it is hidden by the end, and the 0 covers the curve's
  // removals only, not the flagged ones.
  EXPECT_TRUE(log.Has(LogLevel::Info,
                      "Evaluated 100% for trophic level: Producer which has 1 currently.\n"
                      "0 of those will be removed."));
  EXPECT_EQ(HiddenNames({"Giant Clam", "Cone Snail", "Grouper"}),
            (std::vector<std::string>{"Giant Clam", "Cone Snail"}));
}

TEST_F(SiteApplication, LargeSeaweedOnceHiddenIsFoundAgainOnlyWhenShown) {
  UseSites(Site("Healthy", {{"hasExtraSeaweed", false}, {"hasLargeSeaweed", false}}),
           Site("Overgrown", {{"hasExtraSeaweed", true}, {"hasLargeSeaweed", true}}));
  DiveWith();
  // Both references are taken while the objects are shown, so the checks below do not depend on
  // finding a hidden object again.
  SceneObject& large = Object("Large Seaweed");
  SceneObject& patch = Object("Seaweed Patch");

  DiveSiteManager::ChangeToSite(0);
  EXPECT_FALSE(large.activeSelf());
  EXPECT_FALSE(patch.activeSelf());
  EXPECT_TRUE(Object("Abundant Seaweed").activeSelf());

  // The abundant seaweed's parent stays shown, so its child follows every site...
  DiveSiteManager::ChangeToSite(1);
  EXPECT_TRUE(patch.activeSelf());
  // ...while the hidden large seaweed is no longer found.
  EXPECT_FALSE(large.activeSelf());

  // Shown by hand, it can be found again, and site 0 is able to hide it once more.
  large.SetActive(true);
  DiveSiteManager::ChangeToSite(0);
  EXPECT_FALSE(large.activeSelf());
}

TEST_F(SiteApplication, BleachedSiteDrawsEveryCoralMeshWithTheOneBleachedMaterial) {
  UseSites(Site("Bleached",
                {{"isCoralBleached", true}, {"sharedBleachedCoralMaterial", "TestBleached"}}),
           Site("Healthy"));
  DiveWith();

  // The healthy site comes first because bleaching is not undone; after site 0 the original
  // material could no longer be seen.
  DiveSiteManager::ChangeToSite(1);
  EXPECT_EQ(Object("Brain Coral").GetComponent<MeshRenderer>()->sharedMaterial()->name,
            "TestCoral");

  DiveSiteManager::ChangeToSite(0);
  const auto bleached = Assets::Load<Material>("TestBleached");
  // The material itself is compared, not its name, so a copy made for each mesh would fail.
  EXPECT_EQ(Object("Brain Coral").GetComponent<MeshRenderer>()->sharedMaterial(), bleached);
  EXPECT_EQ(Object("Staghorn Coral").GetComponent<MeshRenderer>()->sharedMaterial(), bleached);

  // A healthy site afterwards leaves the coral bleached.
  DiveSiteManager::ChangeToSite(1);
  EXPECT_EQ(Object("Brain Coral").GetComponent<MeshRenderer>()->sharedMaterial(), bleached);
}

}  // namespace

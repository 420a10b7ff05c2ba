/*
 * Checks how DiveSiteManager chooses a region and site and when it applies them to the loaded
 * scene. A typical test registers its sites, starts in the menu so that a manager exists, loads a
 * dive scene, and changes site, then reads the water, caustics and coral directly. The manager is
 * carried from scene to scene while the scene objects are replaced, so pointers to scene objects
 * must be fetched again after a load. A manager that starts in the dive scene itself takes a
 * slower path, applying its site only after some frames.
 */
#include "sites/DiveSiteManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SiteFixture.h"
#include "platform/base/Log.h"
#include "platform/core/Find.h"
#include "platform/render/Camera.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UnderwaterEffect.h"

using namespace platform;

namespace {

// The murky and clear sites differ in every value the tests read: tint is half of colorStrength,
// so 0.5 gives 0.25 here and 0.1 gives 0.05 for the clear one. Tests pass the two in either order,
// so check UseSites before reading a site index.
const Json kMurky = {
    {"changeWaterQualities", true}, {"waterColor", {0.3, 0.4, 0.3, 1}},
    {"colorStrength", 0.5},         {"causticsStrength", 0.2},
    {"isCoralBleached", true},      {"sharedBleachedCoralMaterial", "TestBleached"}};
const Json kClear = {{"changeWaterQualities", true},
                     {"waterColor", {0.1, 0.4, 0.6, 1}},
                     {"colorStrength", 0.1},
                     {"causticsStrength", 0.7}};

class DiveSiteManagerTest : public SiteTest {};

TEST_F(DiveSiteManagerTest, ChangeToSiteInANewSceneUsesThatScenesElementsWithinTheCall) {
  UseSites(Site("Bleached Bay", kMurky), Site("Clear Reef", kClear));
  StartInMenu();
  DiveSiteManager::ChangeToRegionAndSite(1, 0);  // the menu has no water to change
  AddScene("Sites", DiveObjects());
  SceneManager::LoadScene("Sites");

  // Only the site is given, so the region stays the 1 chosen in the menu. The results are read
  // with no frame in between, so the change has to finish inside this call.
  DiveSiteManager::ChangeToSite(0);

  EXPECT_FLOAT_EQ(FindObjectOfType<UnderwaterEffect>()->muddinessIntensity, 0.25f);
  EXPECT_FLOAT_EQ(Object("Caustics").GetComponent<Projector>()->material->GetFloat("_Brightness"),
                  0.2f);
  EXPECT_EQ(Object("Brain Coral").GetComponent<MeshRenderer>()->sharedMaterial()->name,
            "TestBleached");
  EXPECT_EQ(DiveSiteManager::CurrentDiveSiteData()->SiteName(), "Bleached Bay");
  EXPECT_EQ(DiveSiteManager::Instance()->RegionIndex(), 1);

  // The next dive scene brings its own water; the old scene's went with it.
  SceneManager::LoadScene("Sites");
  DiveSiteManager::ChangeToSite(1);
  EXPECT_FLOAT_EQ(FindObjectOfType<UnderwaterEffect>()->muddinessIntensity, 0.05f);
  // The clear site does not restore coral by itself; the original material is back because the
  // reloaded scene has fresh coral.
  EXPECT_EQ(Object("Brain Coral").GetComponent<MeshRenderer>()->sharedMaterial()->name,
            "TestCoral");
}

struct IndexCase {
  int region;
  int site;
  const char* message;
};

class InvalidIndices : public DiveSiteManagerTest,
                       public ::testing::WithParamInterface<IndexCase> {};

// A refused request must leave both the stored indices and the scene alone, so the test first sets
// up a valid choice to compare against.
TEST_P(InvalidIndices, AreRefusedWithTheRangeAndNothingChanges) {
  const IndexCase c = GetParam();
  UseSites(Site("Clear Reef", kClear), Site("Bleached Bay", kMurky));
  StartInMenu();
  AddScene("Sites", DiveObjects());
  SceneManager::LoadScene("Sites");
  DiveSiteManager::ChangeToRegionAndSite(2, 1);
  auto* water = FindObjectOfType<UnderwaterEffect>();
  // No site used here gives 0.75 (they give 0.05 and 0.25), so applying either one would overwrite
  // this value and be noticed.
  water->muddinessIntensity = 0.75f;

  // A try block is used because the exact message is compared as well as the type. An exception of
  // another type is not caught here and fails the test.
  try {
    DiveSiteManager::ChangeToRegionAndSite(c.region, c.site);
    ADD_FAILURE() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), c.message);
  }
  EXPECT_EQ(DiveSiteManager::Instance()->RegionIndex(), 2);
  EXPECT_EQ(DiveSiteManager::Instance()->SiteIndex(), 1);
  EXPECT_FLOAT_EQ(water->muddinessIntensity, 0.75f);
}

// Each row has just one bad index, so nothing is fixed here about which one is reported when both
// are bad. The site range depends on the region, which is why those messages name it too.
INSTANTIATE_TEST_SUITE_P(
    RegionsAndSites, InvalidIndices,
    ::testing::Values(
        IndexCase{3, 0,
                  "Invalid regionIndex of 3. The current DiveSiteSet has 3 regions, so the index "
                  "should be within the range [0, 2]."},
        IndexCase{-1, 0,
                  "Invalid regionIndex of -1. The current DiveSiteSet has 3 regions, so the index "
                  "should be within the range [0, 2]."},
        IndexCase{1, 2,
                  "Invalid siteIndex of 2. The region at regionIndex = 1 has 2 sites, so the "
                  "siteIndex should be within the range [0, 1]."},
        IndexCase{0, -1,
                  "Invalid siteIndex of -1. The region at regionIndex = 0 has 2 sites, so the "
                  "siteIndex should be within the range [0, 1]."}));

// The two situations differ: without a manager the calls return quietly, while a manager that has
// no set throws. The current site is null in both.
TEST_F(DiveSiteManagerTest, WithoutASetChangesAreAnInvalidOperation) {
  // No manager at all: nothing happens and there is no current site.
  EXPECT_NO_THROW(DiveSiteManager::ChangeToRegionAndSite(0, 0));
  EXPECT_NO_THROW(DiveSiteManager::ChangeToSite(0));
  EXPECT_EQ(DiveSiteManager::CurrentDiveSiteData(), nullptr);

  StartInMenu({{"currentDiveSiteSet", ""}, {"regionIndex", 2}});
  EXPECT_EQ(DiveSiteManager::CurrentDiveSiteData(), nullptr);
  try {
    DiveSiteManager::ChangeToRegionAndSite(0, 0);
    ADD_FAILURE() << "no error";
  } catch (const InvalidOperationError& e) {
    EXPECT_STREQ(e.what(),
                 "There is no DiveSiteSet currently set. Unable to set the new region and site.");
  }
  EXPECT_EQ(DiveSiteManager::CurrentDiveSiteData(), nullptr);
}

TEST_F(DiveSiteManagerTest, MissingSceneElementsAreLoggedAndTheRestIsApplied) {
  const std::string unable = "DiveSiteManager was unable to find a ";
  const std::string customise =
      " Component to adjust the settings on! Features of the dive site might not be able to be "
      "fully customized.";
  const std::string noReef =
      "DiveSiteManager was unable to find the coral Transform parent! The bleaching effect will "
      "not be able to take place.";
  // The murky site asks for water, caustics and bleaching together, so each absent element is
  // actually needed and has to be reported.
  UseSites(Site("Bleached Bay", kMurky), Site("Other"));
  StartInMenu();
  DiveSiteManager::ChangeToRegionAndSite(0, 1);
  // Caustics without their projector count as no caustics; an "Environment" without "Reef" as
  // no reef; no seaweed at all is fine.
  AddScene(
      "Bare",
      Json::array({
          {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
          {{"name", "Caustics"}, {"components", {{{"type", "Caustics"}}}}},
          {{"name", "Environment"}, {"children", {{{"name", "Rocks"}}}}},
      }));
  SceneManager::LoadScene("Bare");
  // Capturing starts after the scene has loaded, so the messages counted are those of the site
  // change alone.
  LogCapture log;

  DiveSiteManager::ChangeToSite(0);

  EXPECT_TRUE(log.Has(LogLevel::Warning, unable + "UnderwaterEffect" + customise));
  EXPECT_TRUE(log.Has(LogLevel::Warning, unable + "Caustics" + customise));
  EXPECT_TRUE(log.Has(LogLevel::Warning, noReef));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  // The camera and fog are still set although three other elements are absent. From the water's
  // green of 0.4, the background gets 0.4 × 0.2 = 0.08 and the fog 0.4 × 0.14 = 0.056.
  EXPECT_NEAR(Camera::main()->backgroundColor.g, 0.08f, 1e-6f);
  EXPECT_NEAR(RenderSettings::fogColor.g, 0.056f, 1e-6f);
}

TEST_F(DiveSiteManagerTest, MenuManagerLivesOnAndLaterCopiesRemoveThemselves) {
  UseSites(Site("Clear Reef", kClear), Site("Bleached Bay", kMurky));
  StartInMenu();
  DiveSiteManager* menuManager = DiveSiteManager::Instance();
  ASSERT_NE(menuManager, nullptr);
  // No region until the menu chooses one.
  EXPECT_EQ(menuManager->RegionIndex(), -1);
  EXPECT_EQ(DiveSiteManager::CurrentDiveSiteData(), nullptr);
  DiveSiteManager::ChangeToRegionAndSite(1, 0);

  Json objects = DiveObjects();
  // This copy asks for region 2 while the menu chose 1, so the index checked below tells which
  // manager's value survived.
  objects.push_back(ManagerObject({{"regionIndex", 2}}));
  AddScene("Sites", objects);
  SceneManager::LoadScene("Sites");

  EXPECT_EQ(DiveSiteManager::Instance(), menuManager);
  EXPECT_TRUE(menuManager->gameObject().scene().isPersistent());
  EXPECT_EQ(menuManager->RegionIndex(), 1);
  for (SceneObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
    EXPECT_NE(root->name(), "Dive Site Manager");
}

TEST_F(DiveSiteManagerTest, ManagerStartedInADiveSceneWaitsTwoFramesAndAppliesOnce) {
  // Site 0 also thins, so each application logs its four levels.
  UseSites(Site("Clear Reef", Json{{"changeWaterQualities", true},
                                   {"colorStrength", 0.1},
                                   {"changeOrganismPopulations", true}}),
           Site("Bleached Bay", kMurky));
  Json objects = DiveObjects();
  objects.push_back(ManagerObject({{"randomizeOnAwake", true}}));
  AddScene("Sites", objects);
  // Queued before the load because the region is drawn while the scene loads; the 2 becomes the
  // region index.
  Random::QueueInts({2});
  SceneManager::LoadScene("Sites");
  DiveSiteManager* manager = DiveSiteManager::Instance();
  auto* water = FindObjectOfType<UnderwaterEffect>();
  EXPECT_EQ(manager->RegionIndex(), 2);
  EXPECT_EQ(manager->FramesToWait(), 2);

  engine->Tick(1.0f / 60);
  EXPECT_EQ(manager->FramesToWait(), 1);
  // The dive's controller picks its first site while the manager still waits.
  DiveSiteManager::ChangeToSite(0);
  // This frame brings the counter to 0 but does not apply the site yet; that happens in the frames
  // after it.
  engine->Tick(1.0f / 60);
  EXPECT_EQ(manager->FramesToWait(), 0);
  EXPECT_FLOAT_EQ(water->muddinessIntensity, 0.075f);  // nothing applied yet

  LogCapture log;
  engine->RunFrames(3);
  // The site's colorStrength of 0.1 gives 0.05, replacing the 0.075 the scene came with.
  EXPECT_FLOAT_EQ(water->muddinessIntensity, 0.05f);
  EXPECT_EQ(manager->FramesToWait(), 0);
  // One application of the current site, not one per request.
  size_t evaluations = 0;
  for (const LogLine& line : log.Lines())
    if (line.text.rfind("Evaluated ", 0) == 0) ++evaluations;
  // Four trophic levels give four lines per application. Had the start and the ChangeToSite call
  // during the wait each applied the site, there would be eight.
  EXPECT_EQ(evaluations, 4u);
}

}  // namespace

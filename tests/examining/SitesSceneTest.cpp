// The two-site dive as it ships: content/scenes/Sites.json with the game's own dive site set.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SitesFixture.h"
#include "dive/FoodPyramid.h"
#include "dive/GameManager.h"
#include "dive/InfoPanel.h"
#include "dive/OrganismFlags.h"
#include "dive/TaggableOrganism.h"
#include "motion/SwimmingMovement.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "sites/DiveSiteManager.h"
#include "sites/DiveSiteSet.h"

using namespace platform;
using State = PlayerController::GameState;

namespace {

// Reuses the small dive's fixture for its clock, clicks and lookups, but loads the shipped scene
// and site set instead of the test ones.
class SitesSceneTest : public sitestest::SitesTest {
 protected:
  // The main menu's manager for the class region, then the scene itself.
  void LoadSites(int region) {
    // The same menu as the fixture builds, except that it names the game's own site set and lets
    // the test pick the region.
    const Json menu = {{"objects",
                        {{{"name", "Dive Site Manager"},
                          {"components",
                           {{{"type", "DiveSiteManager"},
                             {"currentDiveSiteSet", "DiveSiteSet"},
                             {"regionIndex", region}}}}}}}};
    LoadScene("Menu", menu);
    engine->RunFrames(3, kStep);
    // Loaded by name, so the scene comes from the game's content and not from the fixture's text.
    SceneManager::LoadScene("Sites");
    Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Sites");
  }
  // Gathers organisms over the root objects, each search adding to the same list. Without
  // includeHidden, those on inactive objects are left out, which is how the tests see a site's
  // thinning. The pointers belong to the scene and are only good while it is loaded.
  static std::vector<TaggableOrganism*> Organisms(bool includeHidden) {
    std::vector<TaggableOrganism*> all;
    for (SceneObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
      root->GetComponentsInChildren<TaggableOrganism>(all, includeHidden);
    return all;
  }
};

TEST_F(SitesSceneTest, LoadsWithEverythingItNeedsAndTheFishSwim) {
  // Begins before the load, so that messages from building the scene are checked as well.
  LogCapture log;
  LoadSites(1);
  RunToStartPanel();
  // Gives the fish time to get more than one unit away from where they spawned.
  Run(4);
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  for (const LogLine& line : log.Lines()) {
    // The menu stand-in has no water to colour; the dive itself has all it needs.
    if (line.level == LogLevel::Warning) {
      EXPECT_NE(line.text.find("DiveSiteManager was unable"), std::string::npos) << line.text;
    }
  }
  EXPECT_EQ(GameManager::ExaminingPlayerController(), &Dive());
  EXPECT_EQ(Dive().SceneId(), "vrsites");
  EXPECT_EQ(ShownTitle(), "Welcome to Tubbataha Reefs, Philippines");
  EXPECT_NE(Dive().RewardPlayer(), nullptr);
  EXPECT_NE(Dive().TheBuoy(), nullptr);

  std::set<FoodPyramid::ConsumerLevel> levels;
  int shelled = 0;
  for (const TaggableOrganism* o : Organisms(false)) {
    levels.insert(o->ConsumerLevel());
    // The flag test gives a bool, so each shelled organism adds 1.
    shelled += SharesAnyFlag(o->OrganismFlags(), OrganismFlags::Shelled);
  }
  EXPECT_EQ(levels.size(), 4u) << "every level of the pyramid";
  // The healthy site needs shelled animals for their absence at the second site to mean anything.
  EXPECT_GE(shelled, 2);

  std::vector<SwimmingMovement*> fish;
  for (SceneObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
    root->GetComponentsInChildren<SwimmingMovement>(fish);
  ASSERT_GE(fish.size(), 5u);
  for (const SwimmingMovement* f : fish) {
    SCOPED_TRACE(f->gameObject().name());
    EXPECT_EQ(f->TargetVolumeCount(), 1);
    EXPECT_GT(Vector3::Distance(f->transform().position(), f->SpawnPoint()), 1.0f) << "it swam";
  }
}

TEST_F(SitesSceneTest, TheSecondSiteOfTheRegionBleachesAndThinsTheSameReef) {
  LoadSites(1);
  RunToStartPanel();
  // Counted at the healthy site, to compare with the thinned reef later.
  const size_t before = Organisms(false).size();
  EXPECT_FALSE(Object("Large Seaweed").activeSelf()) << "the healthy site has none";
  Run(3.5f);
  Click();
  // Five observations at the healthy site, read at once.
  for (int i = 0; i < 5; ++i) {
    // Each wait covers one 15 s interval with a second to spare, and the click clears the panel
    // for the next observation.
    ASSERT_TRUE(RunUntil([] { return ShownTitle().starts_with("Observation #"); }, 16));
    Click();
  }
  // Covers the 15 s after the last observation and the change of site that follows.
  ASSERT_TRUE(RunUntil([] { return Dive().gameState == State::WaitingToStart; }, 30));
  EXPECT_EQ(Dive().SiteName(), "Bolinao, Pangasinan, Philippines");
  EXPECT_TRUE(Object("Large Seaweed").activeSelf());
  EXPECT_TRUE(Object("Abundant Seaweed").children().front()->activeSelf());
  EXPECT_LT(Organisms(false).size(), before);
  // Shelled organisms are hidden at this site, so none may be left among the active ones.
  for (const TaggableOrganism* o : Organisms(false))
    EXPECT_FALSE(SharesAnyFlag(o->OrganismFlags(), OrganismFlags::Shelled)) << o->DisplayName();
  // The reef object stays the same and only its material is exchanged, so the material's name
  // shows the bleaching.
  EXPECT_EQ(Object("Brain Coral").GetComponent<MeshRenderer>()->sharedMaterial()->name,
            "BleachedCoral");
}

}  // namespace

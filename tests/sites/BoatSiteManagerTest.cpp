/*
 * Drives BoatSiteManager through small JSON scenes and checks which site it reports. SetUp
 * registers three named sites as "TestBoats", LoadWith loads a scene holding one manager, and the
 * tests then use the manager's static calls. Because the first manager outlives its scene, a
 * second LoadWith in the same test shows what a later copy does. Random draws are queued before
 * the load, since the manager draws while the scene loads.
 */
#include "sites/BoatSiteManager.h"

#include <gtest/gtest.h>

#include "SiteFixture.h"

using namespace platform;

namespace {

class BoatSiteManagerTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    Json sites = Json::array();
    for (const char* name : {"Chiriqui", "Tubbataha", "Santa Luzia"})
      sites.push_back({{"siteName", name}});
    Assets::Register("TestBoats", BoatSiteSet::FromJson({{"boatSites", sites}}, "TestBoats"));
  }

  // The settings are copied in after the type, so a key named "type" would replace it.
  static Json BoatManager(Json settings) {
    Json component = {{"type", "BoatSiteManager"}};
    for (auto& [key, value] : settings.items()) component[key] = value;
    return {{"name", "Boat Site Manager"}, {"components", {component}}};
  }

  // The manager is the scene's single root object, which is why a root count of 0 can later prove
  // that it removed itself.
  void LoadWith(const std::string& scene, Json settings) {
    AddScene(scene, Json::array({BoatManager(std::move(settings))}));
    SceneManager::LoadScene(scene);
  }
};

struct ClampCase {
  int requested;
  int chosen;
  const char* siteName;
};

class BoatClamping : public BoatSiteManagerTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(BoatClamping, IndexOutsideTheSetTakesTheNearestSite) {
  const ClampCase c = GetParam();
  LoadWith("MainMenu", {{"currentBoatSiteSet", "TestBoats"}});

  BoatSiteManager::ChangeBoatSiteIndex(c.requested);

  EXPECT_EQ(BoatSiteManager::Instance()->BoatSiteIndex(), c.chosen);
  // Asserted because the next line dereferences the pointer.
  ASSERT_NE(BoatSiteManager::CurrentBoatSiteData(), nullptr);
  EXPECT_EQ(BoatSiteManager::CurrentBoatSiteData()->SiteName(), c.siteName);
}

// Three sites give the range [0, 2]: 5 comes down to 2, -3 comes up to 0, and 1 stays.
INSTANTIATE_TEST_SUITE_P(Indices, BoatClamping,
                         ::testing::Values(ClampCase{5, 2, "Santa Luzia"},
                                           ClampCase{-3, 0, "Chiriqui"},
                                           ClampCase{1, 1, "Tubbataha"}));

TEST_F(BoatSiteManagerTest, WithoutASetThereIsNoBoatSite) {
  BoatSiteManager::ChangeBoatSiteIndex(1);  // no manager: nothing happens
  EXPECT_EQ(BoatSiteManager::CurrentBoatSiteSet(), nullptr);
  EXPECT_EQ(BoatSiteManager::CurrentBoatSiteData(), nullptr);

  LoadWith("MainMenu", {{"boatSiteIndex", 1}});
  EXPECT_EQ(BoatSiteManager::CurrentBoatSiteData(), nullptr);
  BoatSiteManager::ChangeBoatSiteIndex(1);
  // With no set to index into, the requested 1 is not kept.
  EXPECT_EQ(BoatSiteManager::Instance()->BoatSiteIndex(), -1);
  EXPECT_EQ(BoatSiteManager::CurrentBoatSiteSet(), nullptr);
  EXPECT_EQ(BoatSiteManager::CurrentBoatSiteData(), nullptr);
}

TEST_F(BoatSiteManagerTest, MenuChoiceCarriesIntoTheBoatWhoseOwnManagerRemovesItself) {
  LoadWith("MainMenu", {{"currentBoatSiteSet", "TestBoats"}});
  EXPECT_EQ(BoatSiteManager::Instance()->BoatSiteIndex(), -1);  // none until the menu chooses
  BoatSiteManager::ChangeBoatSiteIndex(1);
  BoatSiteManager* menuManager = BoatSiteManager::Instance();

  // The queued 2 stands for Santa Luzia, so Tubbataha below proves that the second manager's draw
  // did not replace the menu's choice.
  Random::QueueInts({2});
  LoadWith("Boat", {{"currentBoatSiteSet", "TestBoats"}, {"randomizeOnAwake", true}});

  EXPECT_EQ(BoatSiteManager::Instance(), menuManager);
  EXPECT_EQ(BoatSiteManager::CurrentBoatSiteData()->SiteName(), "Tubbataha");
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0u);
}

TEST_F(BoatSiteManagerTest, BoatStartedDirectlyMeasuresARandomSite) {
  Random::QueueInts({2});
  LoadWith("Boat", {{"currentBoatSiteSet", "TestBoats"}, {"randomizeOnAwake", true}});

  EXPECT_EQ(BoatSiteManager::CurrentBoatSiteData()->SiteName(), "Santa Luzia");
}

}  // namespace

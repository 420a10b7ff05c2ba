/*
 * Tests the bar of organism pictures alone, on a bare engine without a dive scene. A bar is built
 * from a list of names in which each plain picture is followed by its "_Tagged" twin, and the
 * static operations are then checked by which pictures are shown and by the counts. The bar
 * registers itself when it wakes, so the tests also cover having no bar and having two.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dive/OrganismBar.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"

using namespace platform;

namespace {

class OrganismBarTest : public ::testing::Test {
 protected:
  // Preferences are switched to memory before the engine is created, so that the tests neither
  // read nor change stored settings.
  void SetUp() override {
    Prefs::UseMemory();
    engine = std::make_unique<Engine>();
  }

  // A bar with these pictures, in this order; made hidden so its Awake sees them all.
  static SceneObject& Bar(const std::vector<std::string>& pictures) {
    SceneObject& bar = SceneObject::Create("OrganismBar");
    bar.SetActive(false);
    for (const std::string& p : pictures) SceneObject::Create(p, &bar);
    bar.AddComponent<OrganismBar>();
    bar.SetActive(true);
    return bar;
  }
  // Which pictures are shown, in child order.
  static std::vector<bool> Shown(const SceneObject& bar) {
    // Reads each child's own active flag, so the result has one entry per picture, hidden ones
    // included.
    std::vector<bool> shown;
    for (const auto& child : bar.children()) shown.push_back(child->activeSelf());
    return shown;
  }

  // Created anew for each test and destroyed with it, so a bar from one test is gone before the
  // next begins.
  std::unique_ptr<Engine> engine;
};

TEST_F(OrganismBarTest, EveryConeSnailLightsTheNextConeSnailPicture) {
  SceneObject& bar = Bar({"Clownfish", "Clownfish_Tagged", "Conus magus", "Conus magus_Tagged"});
  // Before a tag, each pair shows its plain picture and hides its tagged one.
  EXPECT_EQ(Shown(bar), (std::vector<bool>{true, false, true, false}));
  LogCapture log;
  EXPECT_TRUE(OrganismBar::HighlightOrganismBar("Conus geographus"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Tagging creature Conus geographus"));
  // The name tagged is not the one on the picture, yet the cone snail pair is the one that swaps:
  // index 2 is hidden and index 3 shown, while the clownfish pair stays as it was.
  EXPECT_EQ(Shown(bar), (std::vector<bool>{true, false, false, true}));
  EXPECT_FALSE(OrganismBar::HighlightOrganismBar("Conus textile")) << "no unlit cone snail left";
  EXPECT_EQ(OrganismBar::HowManyTaggedItems(), 1);
}

TEST_F(OrganismBarTest, TenPicturesAreFiveOrganismsFoundOnceEachKindIsLit) {
  const std::vector<std::string> kinds = {"Clownfish", "Moorish Idol", "Giant Clam",
                                          "Green Sea Turtle", "Turtle Grass"};
  std::vector<std::string> pictures;
  for (const auto& k : kinds) {
    pictures.push_back(k);
    pictures.push_back(k + "_Tagged");
  }
  Bar(pictures);
  EXPECT_EQ(OrganismBar::OrganismCount(), 5);
  // The check at the top of each round runs with i kinds lit, so even four of five must not count
  // as all. The repeated highlight must fail without raising the total, which the final count of 5
  // confirms.
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_FALSE(OrganismBar::FoundAllOrganisms()) << i;
    EXPECT_TRUE(OrganismBar::HighlightOrganismBar(kinds[i]));
    EXPECT_FALSE(OrganismBar::HighlightOrganismBar(kinds[i])) << "a kind lights once";
  }
  EXPECT_TRUE(OrganismBar::FoundAllOrganisms());
  EXPECT_EQ(OrganismBar::HowManyTaggedItems(), 5);
}

TEST_F(OrganismBarTest, NamesThatMatchNoPictureLightNothing) {
  SceneObject& bar = Bar({"Clownfish", "Clownfish_Tagged"});
  EXPECT_FALSE(OrganismBar::HighlightOrganismBar("Lionfish"));
  EXPECT_FALSE(OrganismBar::HighlightOrganismBar("clownfish")) << "letter case counts";
  EXPECT_FALSE(OrganismBar::HighlightOrganismBar("")) << "a nameless organism is no clownfish";
  EXPECT_EQ(Shown(bar), (std::vector<bool>{true, false}));
}

TEST_F(OrganismBarTest, AnOddPictureIsReportedAndNotCounted) {
  // The capture has to exist before the bar is made, because the error is logged while the bar
  // wakes.
  LogCapture log;
  Bar({"Clownfish", "Clownfish_Tagged", "Moorish Idol"});
  EXPECT_TRUE(log.Has(LogLevel::Error,
                      "*** ERROR: Odd number of images in organism bar. There should be 2 images "
                      "for each organism. ***"));
  // Three pictures make one full pair, and the one left over is not counted as an organism.
  EXPECT_EQ(OrganismBar::OrganismCount(), 1);
}

TEST_F(OrganismBarTest, WithoutABarEveryOperationWarnsAndGivesNothing) {
  LogCapture log;
  EXPECT_FALSE(OrganismBar::HasInstance());
  EXPECT_FALSE(OrganismBar::HighlightOrganismBar("Clownfish"));
  EXPECT_EQ(OrganismBar::HowManyTaggedItems(), 0);
  EXPECT_FALSE(OrganismBar::FoundAllOrganisms());
  OrganismBar::HideAllOrganisms();
  // Asking whether a bar exists is a plain question and logs nothing. The other four operations
  // warn once each, which gives the 4.
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      "There was no OrganismBar found in the scene. Unable to perform this "
                      "action."));
}

TEST_F(OrganismBarTest, ASecondBarRemovesItself) {
  SceneObject& first = Bar({"Clownfish", "Clownfish_Tagged"});
  Bar({"Moorish Idol", "Moorish Idol_Tagged"});
  EXPECT_EQ(OrganismBar::instance.get(), first.GetComponent<OrganismBar>());
  // The search includes inactive objects, so this shows that the second bar's pictures are really
  // gone and not merely hidden.
  EXPECT_EQ(SceneObject::FindIncludingInactive("Moorish Idol"), nullptr);
  EXPECT_TRUE(OrganismBar::HighlightOrganismBar("Clownfish"));
}

}  // namespace

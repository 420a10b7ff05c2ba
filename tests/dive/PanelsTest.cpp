// The information and food-pyramid panels: texts, hint, picture, the pyramid levels, and the
// gaze reticle that gives way to a panel while it is up.
#include <gtest/gtest.h>

#include <array>

#include "SceneText.h"
#include "dive/FoodPyramidPanel.h"
#include "dive/InfoPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/VRHelper.h"

namespace {

using platform::Image;
using platform::Text;

// The two panels are hidden in different ways. The InfoPanel object stays active and keeps its
// parts under the inactive child Panel, while FoodPyramidPanel is itself the inactive object and
// names its parts relative to itself with "./". The Picture of the first panel is active in its
// own right, so a test that finds it switched off has seen DisplayPanel do it.
constexpr const char* kScene = R"([
  {"name": "ReticlePointer", "components": [{"type": "PointerReticle"}, {"type": "MeshRenderer"}]},
  {"name": "InfoPanel",
   "components": [{"type": "InfoPanel", "infoPanel": "InfoPanel/Panel",
                   "titleText": "InfoPanel/Panel/Title", "contentText": "InfoPanel/Panel/Body",
                   "continueText": "InfoPanel/Panel/Hint", "image": "InfoPanel/Panel/Picture"}],
   "children": [{"name": "Panel", "active": false, "children": [
     {"name": "Title", "components": [{"type": "Text"}]},
     {"name": "Body", "components": [{"type": "Text"}]},
     {"name": "Hint", "components": [{"type": "Text", "text": "Click to continue"}]},
     {"name": "Picture", "components": [{"type": "Image", "sprite": "reef"}]}]}]},
  {"name": "FoodPyramidPanel", "active": false,
   "components": [{"type": "FoodPyramidPanel", "titleText": "./Title", "contentText": "./Body",
                   "continueText": "./Hint", "level1Image": "./L1", "level2Image": "./L2",
                   "level3Image": "./L3", "level4Image": "./L4"}],
   "children": [{"name": "Title", "components": [{"type": "Text"}]},
                {"name": "Body", "components": [{"type": "Text"}]},
                {"name": "Hint", "components": [{"type": "Text"}]},
                {"name": "L1", "components": [{"type": "Image"}]},
                {"name": "L2", "components": [{"type": "Image"}]},
                {"name": "L3", "components": [{"type": "Image"}]},
                {"name": "L4", "components": [{"type": "Image"}]}]}
])";

// Each test loads the scene into a fresh engine, so a panel left open by one test is not open in
// the next. The accessors look the component up on each call and throw when the scene lacks it.
class PanelsTest : public dive_test::SceneTest {
 protected:
  void SetUp() override { Load(kScene); }
  InfoPanel& info() { return Get<InfoPanel>("InfoPanel"); }
  FoodPyramidPanel& pyramid() { return Get<FoodPyramidPanel>("FoodPyramidPanel"); }
  // Reads the object's own switch, not whether its parents are active, so a result for a picture
  // says what was done to that picture and not to the panel around it.
  static bool Shown(const char* path) { return Object(path).activeSelf(); }
};

TEST_F(PanelsTest, InfoPanelShowsItsTextsAndTakesOverFromTheReticle) {
  ASSERT_TRUE(VRHelper::IsReticleVisible());
  // The two flags are the hint and the picture, in that order: true, false must give a visible
  // hint and no picture. The assertion above makes sure the reticle was up before, so its absence
  // below is the work of this call.
  info().DisplayPanel("Low oxygen warning!", "Surface soon.", true, false);

  EXPECT_TRUE(info().IsVisible());
  EXPECT_FALSE(VRHelper::IsReticleVisible());
  EXPECT_EQ(Get<Text>("InfoPanel/Panel/Title").text, "Low oxygen warning!");
  EXPECT_EQ(Get<Text>("InfoPanel/Panel/Body").text, "Surface soon.");
  EXPECT_TRUE(info().IsClickToContinueVisible());
  EXPECT_FALSE(Shown("InfoPanel/Panel/Picture"));

  info().HidePanel();
  EXPECT_FALSE(info().IsVisible());
  EXPECT_TRUE(VRHelper::IsReticleVisible());
}

TEST_F(PanelsTest, ShowingTheInfoPanelAgainReplacesTextsAndTheLastCallDecides) {
  // Both flags are reversed between the calls and the panel is not hidden in between, so a call
  // that only switched things on would leave the hint of the first one showing.
  info().DisplayPanel("First", "first body", true, false);
  info().DisplayPanel("Second", "second body", false, true);

  EXPECT_EQ(Get<Text>("InfoPanel/Panel/Title").text, "Second");
  EXPECT_EQ(Get<Text>("InfoPanel/Panel/Body").text, "second body");
  EXPECT_FALSE(info().IsClickToContinueVisible());
  EXPECT_TRUE(Shown("InfoPanel/Panel/Picture"));
  // Two displays in a row must not bring the reticle back; that is left to HidePanel.
  EXPECT_FALSE(VRHelper::IsReticleVisible());
}

TEST_F(PanelsTest, HidingAPanelThatIsAlreadyHiddenStillShowsTheReticle) {
  for (bool pyramidPanel : {false, true}) {
    // Hidden anew in each pass, otherwise the second panel would pass merely because the first had
    // already brought the reticle back.
    VRHelper::HideReticle();
    if (pyramidPanel)
      pyramid().HidePanel();
    else
      info().HidePanel();
    EXPECT_TRUE(VRHelper::IsReticleVisible()) << (pyramidPanel ? "pyramid" : "info");
  }
  EXPECT_FALSE(info().IsVisible());
  EXPECT_FALSE(pyramid().IsVisible());
}

TEST_F(PanelsTest, FoodPyramidCardShowsTextsHintAndHidesTheReticle) {
  // The body holds line breaks and rich-text tags, and must reach the Text component unchanged,
  // the leading newline included.
  pyramid().DisplayPanel("Clownfish", "\nTrophic Level:\n<i>Secondary Consumer</i>",
                         FoodPyramid::ConsumerLevel::SecondaryConsumer, true);

  EXPECT_TRUE(pyramid().IsVisible());
  EXPECT_FALSE(VRHelper::IsReticleVisible());
  EXPECT_EQ(Get<Text>("FoodPyramidPanel/Title").text, "Clownfish");
  EXPECT_EQ(Get<Text>("FoodPyramidPanel/Body").text, "\nTrophic Level:\n<i>Secondary Consumer</i>");
  EXPECT_TRUE(pyramid().IsClickToContinueVisible());

  // Shown again without hiding first, so the hint has to be switched off, not just left off. The
  // level is a plain 0 here and an enumerator above.
  pyramid().DisplayPanel("Done", "", 0, false);
  EXPECT_FALSE(pyramid().IsClickToContinueVisible());
  pyramid().HidePanel();
  EXPECT_FALSE(pyramid().IsVisible());
  EXPECT_TRUE(VRHelper::IsReticleVisible());
}

// One row of the table: the level handed to DisplayPanel, and for each i whether picture L(i+1) is
// drawn.
struct LevelCase {
  int level;
  std::array<bool, 4> drawn;
};

class PyramidLevels : public PanelsTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PyramidLevels, OnlyTheChosenLevelIsDrawnAndThePicturesStayShown) {
  const LevelCase& c = GetParam();
  // Start from the opposite of what is expected, so that every picture must be switched.
  for (int i = 0; i < 4; ++i)
    Get<Image>("FoodPyramidPanel/L" + std::to_string(i + 1)).SetEnabled(!c.drawn[i]);

  // For level 2 the pictures start as on, off, on, on and must end as off, on, off, off. A picture
  // that the call forgot would keep its wrong starting state.
  pyramid().DisplayPanel("Title", "Card", c.level, true);

  for (int i = 0; i < 4; ++i) {
    const std::string path = "FoodPyramidPanel/L" + std::to_string(i + 1);
    EXPECT_EQ(Get<Image>(path).enabled(), c.drawn[i])
        << "level " << c.level << ", picture " << i + 1;
    // Levels are chosen by enabling the Image component; the object that carries it has to stay
    // active.
    EXPECT_TRUE(Object(path).activeSelf()) << path;
  }
}

// Level 0 draws the whole pyramid, 1 to 4 draw one picture each, and values outside that range,
// here 5 and -1, draw none.
INSTANTIATE_TEST_SUITE_P(Table, PyramidLevels,
                         ::testing::Values(LevelCase{0, {true, true, true, true}},
                                           LevelCase{1, {true, false, false, false}},
                                           LevelCase{2, {false, true, false, false}},
                                           LevelCase{3, {false, false, true, false}},
                                           LevelCase{4, {false, false, false, true}},
                                           LevelCase{5, {false, false, false, false}},
                                           LevelCase{-1, {false, false, false, false}}));

}  // namespace

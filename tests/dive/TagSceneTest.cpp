/*
 * Plays the real Tag scene as a diver would, by looking at things and clicking, and checks that
 * its content fits the code. The organisms are gathered from the scene tree and compared with the
 * pictures on the bar, the reports sent and the state of the dive. Order matters: a test loads the
 * scene, runs to the start panel and clicks it away before it can tag anything.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DiveFixture.h"
#include "dive/FoodPyramidPanel.h"
#include "dive/InfoPanel.h"
#include "dive/OrganismBar.h"
#include "dive/ReefscopeBuoy.h"
#include "dive/TaggableOrganism.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Text.h"

using namespace platform;
using State = PlayerController::GameState;

namespace {

// The dive as it ships: content/scenes/Tag.json.
class TagSceneTest : public divetest::DiveTest {
 protected:
  // A failed ASSERT leaves only this helper, so the calling test goes on running after it.
  void LoadTag() {
    SceneManager::LoadScene("Tag");
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Tag");
  }
  // Results from all roots are collected in one list. The scene owns the organisms, so the
  // pointers must not be used after another scene is loaded.
  static std::vector<TaggableOrganism*> Organisms() {
    std::vector<TaggableOrganism*> all;
    for (SceneObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
      root->GetComponentsInChildren<TaggableOrganism>(all);
    return all;
  }
  // The bar's search text of a display name.
  static std::string Kind(const std::string& displayName) {
    // Cone snails differ in their full names but share one place on the bar, so each of them is
    // cut down to the common prefix; other names are kept whole.
    return displayName.starts_with(OrganismBar::CONE_SNAIL_PREFIX) ? OrganismBar::CONE_SNAIL_PREFIX
                                                                   : displayName;
  }
};

TEST_F(TagSceneTest, LoadsAndRunsWithoutErrorsOrMissingParts) {
  // Has to exist before the scene is loaded, or messages logged while loading would be missed.
  LogCapture log;
  LoadTag();
  RunToStartPanel();
  Run(3);
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  EXPECT_TRUE(Dive().TheFoodPyramidPanel()->IsVisible()) << "the start panel";
  EXPECT_NE(Dive().TheInfoPanel(), nullptr);
  EXPECT_NE(Dive().RewardPlayer(), nullptr);
  EXPECT_NE(Dive().TheBuoy(), nullptr);
  EXPECT_EQ(Dive().SceneId(), "vrdive");
}

TEST_F(TagSceneTest, OrganismsAreWithinReachAndTheBarAsksForEachKindOnce) {
  LoadTag();
  const auto organisms = Organisms();
  EXPECT_GE(organisms.size(), 10u);
  EXPECT_LE(organisms.size(), 15u);
  const Vector3 diver = Object("Player").transform().position();
  std::set<std::string> kinds;
  for (const TaggableOrganism* o : organisms) {
    SCOPED_TRACE(o->gameObject().name());
    const float distance = Vector3::Distance(o->transform().position(), diver);
    EXPECT_GE(distance, 3.0f);
    EXPECT_LE(distance, 15.0f);
    EXPECT_FALSE(o->DisplayName().empty());
    EXPECT_FALSE(o->DisplayInformation().empty());
    EXPECT_NE(o->GetComponent<SphereCollider>(), nullptr);
    const EventTrigger* trigger = o->EventTrigger();
    // Fatal, because the trigger is dereferenced right below.
    ASSERT_NE(trigger, nullptr);
    for (auto e : {EventTriggerType::PointerEnter, EventTriggerType::PointerExit,
                   EventTriggerType::PointerClick})
      EXPECT_TRUE(trigger->Has(e));
    kinds.insert(Kind(o->DisplayName()));
  }
  // Pairs in order: the plain picture, then its lit one.
  const auto& pictures = OrganismBar::instance->gameObject().children();
  // Must stop the test on an odd count, since the loop below reads pictures i and i + 1 together.
  ASSERT_EQ(pictures.size() % 2, 0u);
  EXPECT_EQ(static_cast<size_t>(OrganismBar::OrganismCount()), kinds.size());
  std::set<std::string> onBar;
  for (size_t i = 0; i < pictures.size(); i += 2) {
    const std::string& plain = pictures[i]->name();
    EXPECT_EQ(pictures[i + 1]->name(), plain + OrganismBar::TAGGED_SUFFIX);
    onBar.insert(Kind(plain));
  }
  // Equal sets work both ways: no organism lacks a picture, and no picture asks for an organism
  // that is not in the scene.
  EXPECT_EQ(onBar, kinds);
}

TEST_F(TagSceneTest, PointingAndClickingTagsEveryOrganismAndTheNextClickEndsTheDive) {
  LoadTag();
  RunToStartPanel();
  Click();
  ASSERT_EQ(Dive().gameState, State::InProgress);
  const auto organisms = Organisms();
  // One look and one click per organism is enough, with no click in between to put away the
  // previous card. The title check shows that the card now belongs to the new organism.
  for (TaggableOrganism* o : organisms) {
    SCOPED_TRACE(o->gameObject().name());
    Look(o->transform().position());
    Click();
    EXPECT_TRUE(o->HasBeenTagged());
    EXPECT_EQ(Dive().TheFoodPyramidPanel()->titleText->text, o->DisplayName());
  }
  // Reports are counted per organism, the bar per kind, so the two totals may differ when a kind
  // occurs more than once.
  EXPECT_EQ(ReportsTo("/taggedOrganism"), organisms.size());
  EXPECT_EQ(OrganismBar::HowManyTaggedItems(), OrganismBar::OrganismCount());
  ASSERT_EQ(Dive().gameState, State::Transitioning);
  Look(Object("Player").transform().position() + Vector3(0, 0, 10));
  Click();
  EXPECT_EQ(Dive().gameState, State::Complete);
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
  Run(13.5f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

// The warning comes while the student may be reading a card; the nearer panel is drawn over the
// farther one, so the warning must float in front of the card or it is never read.
TEST_F(TagSceneTest, TheLowOxygenWarningFloatsInFrontOfAnOpenCard) {
  LoadTag();
  RunToStartPanel();
  Click();
  const auto organisms = Organisms();
  ASSERT_FALSE(organisms.empty());
  Look(organisms.front()->transform().position());
  Click();
  FoodPyramidPanel& card = *Dive().TheFoodPyramidPanel();
  InfoPanel& warning = *Dive().TheInfoPanel();
  ASSERT_TRUE(card.IsVisible());
  // Long enough for the warning to come up. Both panels are then required to be visible, because
  // the depth of a hidden one would prove nothing.
  Run(91);
  ASSERT_TRUE(warning.IsVisible());
  ASSERT_TRUE(card.IsVisible());
  const platform::Transform& eye = platform::Camera::main()->transform();
  // Measures distance along the line of sight only, so a panel's offset to the side does not
  // count: with panels 2 and 3 units ahead, the one at 2 is in front wherever it sits in view.
  const auto depth = [&eye](const platform::SceneObject& panel) {
    return Vector3::Dot(panel.transform().position() - eye.position(), eye.forward());
  };
  EXPECT_LT(depth(*warning.infoPanel), depth(*card.foodPyramidPanel));
}

TEST_F(TagSceneTest, TheBuoyMenuPausesAndResumesByPointingAndClicking) {
  LoadTag();
  RunToStartPanel();
  Click();
  Run(1);
  // Finds the button at the moment of the click, so its current position is used.
  const auto clickOn = [this](const char* button) {
    Look(Object(button).transform().position());
    Click();
  };
  clickOn("MenuButton");
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(Dive().TheBuoy()->IsQuitOrResumeVisible());
  // This click happens at time scale 0, so pointing and clicking must not depend on game time, or
  // a paused dive could never be resumed.
  clickOn("ResumeButton");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(Dive().TheBuoy()->IsQuitOrResumeVisible());
  clickOn("MenuButton");
  clickOn("QuitButton");
  EXPECT_EQ(Dive().gameState, State::Complete);
  // Quitting completes the dive without the completion report, unlike the dive above that tags
  // everything and sends exactly one.
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 0u);
}

}  // namespace

/*
 * Checks the registry through which other code reaches the diver, its controller and the points.
 * The static accessors are read with a full reef, with a hand-made diver, with two registries and
 * after the scene has gone. The points test follows one gain along both of its paths, to the popup
 * on screen and to the subscribed listeners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiveFixture.h"
#include "dive/GameManager.h"
#include "dive/PlayerController.h"
#include "dive/PointPopup.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

class GameManagerTest : public divetest::DiveTest {};

TEST_F(GameManagerTest, ExposesTheDiverAndItsTagDiveController) {
  Load({});
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_EQ(GameManager::Player(), &Object("Player").transform());
  EXPECT_EQ(GameManager::DiveAndTagPlayerController(), &Dive());
  EXPECT_FALSE(GameManager::IsGamifiedVersion());

  // Loading another scene destroys the registry, and the accessors must then give null, not a
  // pointer to the diver that went with the old scene.
  SceneManager::LoadScene("MainMenu");
  EXPECT_EQ(GameManager::Instance(), nullptr) << "a registry goes with its scene";
  EXPECT_EQ(GameManager::Player(), nullptr);
  EXPECT_EQ(GameManager::DiveAndTagPlayerController(), nullptr);
}

TEST_F(GameManagerTest, ADiverWithAnotherControllerIsNoTagDive) {
  // The object is named "Diver" and only its tag says "Player", so the registry has to find it by
  // tag. Its controller is the base class, which is why Player is set while the tag-dive accessor
  // stays null.
  SceneObject& diver = SceneObject::Create("Diver");
  diver.SetTag("Player");
  diver.AddComponent<PlayerController>();
  SceneObject::Create("Registry").AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Player(), &diver.transform());
  EXPECT_EQ(GameManager::DiveAndTagPlayerController(), nullptr);
}

TEST_F(GameManagerTest, ASecondRegistryRemovesItsObjectAndTheFirstStays) {
  divetest::Reef reef;
  reef.twoRegistries = true;
  reef.gamified = true;  // only the first registry carries the flag
  Load(reef);
  size_t registries = 0;
  // Both checks are needed: the count shows that one registry object was removed, and the flag
  // shows that the one left is the first.
  for (SceneObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
    if (root->name() == "GameManager") ++registries;
  EXPECT_EQ(registries, 1u);
  EXPECT_TRUE(GameManager::IsGamifiedVersion());
}

TEST_F(GameManagerTest, GainingPointsShowsAPopupAndTellsTheListenersEvenForNone) {
  Load(
      {{{"Fish", "Clownfish", "SecondaryConsumer", {0, 0, 5}}}, {"Clownfish", "Clownfish_Tagged"}});
  std::vector<int> heard;
  GameManager::onPointsGained.Subscribe([&](int points) { heard.push_back(points); });
  // Zero comes first to show that an empty gain is not skipped: it must produce a popup and reach
  // the listeners just as 250 does.
  for (const int points : {0, 250}) {
    GameManager::GainPoints(points, &Object("Fish"));
    SceneObject* popup = SceneObject::Find("PointPopup(Clone)");
    ASSERT_NE(popup, nullptr) << points;
    EXPECT_EQ(popup->GetComponent<PointPopup>()->Points(), points);
    // Removed at once, or the search in the next round could find the popup of 0 points in place
    // of the new one.
    SceneObject::DestroyImmediate(*popup);
  }
  EXPECT_EQ(heard, (std::vector<int>{0, 250}));
}

}  // namespace

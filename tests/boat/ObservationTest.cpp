// Observation cutscenes: the first tag takes the camera for 7.5 s and holds the hands at the
// item's observation spot; a later tag only says the item was fine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoatFixture.h"
#include "boat/EquipmentBar.h"
#include "boat/ObservableItem.h"
#include "boat/TaggableEquipmentItem.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "session/VRHelper.h"

using namespace platform;
using State = PlayerController::GameState;
using boattest::Deck;

namespace {

// Both helpers look their objects up afresh at each call, so they can only be used while a session
// is running, after StartSession has laid out the deck. The spot belongs to its item, which lets a
// test tell one tank's spot from the other's.
class ObservationTest : public boattest::BoatTest {
 protected:
  static SceneObject& Hands() { return *Camera::main()->gameObject().FindChild("Hands"); }
  static Vector3 SpotOf(const std::string& item) {
    return ItemNamed(item).gameObject().FindChild("Observe Spot")->transform().position();
  }
};

// A scuba tank to check and a thermometer, both required, and a spare tank that is not.
Deck Gear() {
  Deck deck;
  deck.items = {{"Scuba Tank", true, true, -1, true, {-1, 0, 4}},
                {"Spare Tank", false, true, -1, true, {1, 0, 4}},
                {"Thermometer", true, true, 0, false, {0, 1, 4}}};
  return deck;
}

TEST_F(ObservationTest, TheCutsceneHoldsTheCameraAndTheHandsForSevenAndAHalfSeconds) {
  StartSession(Gear());
  Tag("Scuba Tank");
  EXPECT_FALSE(Boat().HasCameraControl());
  EXPECT_FALSE(VRHelper::IsReticleVisible());
  EXPECT_EQ(PanelTitle(), "Scuba Tank");
  EXPECT_EQ(PanelText(), ObservableItem::CHECKING_TEXT);
  EXPECT_FALSE(PanelHint());
  EXPECT_TRUE(Hands().activeSelf());
  EXPECT_FALSE(EquipmentBar::Instance()->gameObject().activeSelf());

  // However the head turns, the hands stay at the tank's spot, not the spare's.
  Camera::main()->transform().LookAt({5, 2, -3});
  Run(1);
  // The distance is held to a tiny tolerance instead of zero because the positions are sums of
  // floats.
  EXPECT_LT(Vector3::Distance(Hands().transform().position(), SpotOf("Scuba Tank")), 1e-4f);
  ClickAway();
  EXPECT_TRUE(PanelShown()) << "clicks do not close the panel during the cutscene";

  // One second has already run, so this stops at 1 + (7.5 - 1.5) = 7 s, still inside the cutscene.
  // The next half second lands on its end at 7.5 s, which pins the length from both sides.
  Run(ObservableItem::CUTSCENE_SECONDS - 1.5f);
  EXPECT_FALSE(Boat().HasCameraControl());
  Run(0.5f);
  EXPECT_TRUE(Boat().HasCameraControl());
  EXPECT_TRUE(VRHelper::IsReticleVisible());
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(Hands().activeSelf());
  EXPECT_TRUE(EquipmentBar::Instance()->gameObject().activeSelf());
  EXPECT_EQ(Boat().onControlCamera.Count(), 0u) << "the hands no longer follow the spot";
  EXPECT_EQ(TaggableEquipmentItem::TaggedRequiredCount(), 1) << "its use was its check";
  EXPECT_EQ(TaggableEquipmentItem::CurrentlyAnimating(), 0);
}

TEST_F(ObservationTest, ALaterTagSaysItWasGoodWithoutAnimationOrCameraChange) {
  StartSession(Gear());
  Tag("Scuba Tank");
  // The second tag has to come after both the cutscene and the pause that follows it.
  Run(ObservableItem::CUTSCENE_SECONDS + ObservableItem::AFTER_CUTSCENE_SECONDS);
  (void)TakeSounds();
  Tag("Scuba Tank");
  EXPECT_TRUE(Boat().HasCameraControl());
  EXPECT_EQ(TaggableEquipmentItem::CurrentlyAnimating(), 0);
  EXPECT_EQ(PanelTitle(), "Scuba Tank");
  EXPECT_EQ(PanelText(), ObservableItem::ALREADY_CHECKED_TEXT);
  EXPECT_TRUE(PanelHint());
  // The first tag's sounds were taken out before this tag, so the list holds just what the second
  // one played.
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"NoReward"});
  ClickAway();
  EXPECT_FALSE(PanelShown());
}

TEST_F(ObservationTest, EachCutsceneHoldsTheHandsAtItsOwnItemsSpot) {
  StartSession(Gear());
  // The spare is not required, yet its check holds the hands like any other. Going first, it would
  // also reveal a spot that stayed fixed from one cutscene to the next.
  Tag("Spare Tank");
  Run(1);
  EXPECT_LT(Vector3::Distance(Hands().transform().position(), SpotOf("Spare Tank")), 1e-4f);
  Run(ObservableItem::CUTSCENE_SECONDS + ObservableItem::AFTER_CUTSCENE_SECONDS);
  Tag("Scuba Tank");
  Run(1);
  EXPECT_LT(Vector3::Distance(Hands().transform().position(), SpotOf("Scuba Tank")), 1e-4f);
  EXPECT_EQ(PanelTitle(), "Scuba Tank");
}

TEST_F(ObservationTest, TheRestOfTheDeckWaitsForTheCutsceneToEnd) {
  StartSession(Gear());
  Tag("Scuba Tank");
  Run(6.5f);  // its use is over and has settled; the cutscene still holds the camera
  Tag("Thermometer");
  EXPECT_FALSE(ItemNamed("Thermometer").HasBeenTagged());
  // The refused tag must leave the shared record alone as well, so the tank is still the last item
  // tagged.
  EXPECT_EQ(TaggableEquipmentItem::LastTagged(), &ItemNamed("Scuba Tank"));
  // This brings the total to 6.5 + 1 = 7.5 s, the end of the cutscene.
  Run(1);
  EXPECT_TRUE(Boat().HasCameraControl());
  EXPECT_EQ(Boat().onControlCamera.Count(), 0u);
}

TEST_F(ObservationTest, ACutsceneThatCompletesTheActivityLeavesTheEndPanelUp) {
  StartSession(Gear());
  // The thermometer goes first so that the tank is the last of the two required items and its use
  // completes the activity.
  Tag("Thermometer");
  Run(boattest::kUseSeconds + 1);
  ClickAway();
  Tag("Scuba Tank");
  Run(ObservableItem::CUTSCENE_SECONDS - 1);
  ASSERT_EQ(Boat().gameState, State::Complete) << "the tank's use ended the activity";
  // From 6.5 s to 8.5 s, past the end of the cutscene. Cleaning up after it must not close the
  // panel, which by now shows the end text instead of the tank's.
  Run(2);
  EXPECT_TRUE(Boat().HasCameraControl());
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(PanelTitle(), "All checked");
}

}  // namespace

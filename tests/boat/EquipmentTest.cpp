// The equipment: a click uses an item and shows what it measured, the first look is reported,
// checks fill the bar and count towards the end, and only one item is used at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoatFixture.h"
#include "boat/EquipmentBar.h"
#include "boat/EquipmentBarElement.h"
#include "boat/MeasurementItem.h"
#include "boat/TaggableEquipmentItem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "sites/BoatSiteSet.h"

using namespace platform;
using State = PlayerController::GameState;
using boattest::Deck;
using boattest::kUseSeconds;
using Type = MeasurementItem::Type;

namespace {

class EquipmentTest : public boattest::BoatTest {
 protected:
  // A name that is not on the bar is recorded as a failure as well as returning false; otherwise a
  // misspelt name would let an EXPECT_FALSE pass.
  [[nodiscard]] static bool Filled(const std::string& element) {
    for (const auto& e : EquipmentBar::Instance()->Elements())
      if (e->Name() == element) return e->IsFilled();
    ADD_FAILURE() << "no element " << element;
    return false;
  }
  // Until the item tagged last has been checked and clicks count again.
  void UseUp() { Run(kUseSeconds + TaggableEquipmentItem::ANIMATION_SETTLE_SECONDS + kStep); }
};

// Two required instruments, so a test can check one and still have a running session, and can try
// the second while the first is in use.
Deck Instruments() {
  Deck deck;
  deck.items = {{"Thermometer", true, true, static_cast<int>(Type::Temperature), false, {-1, 0, 4}},
                {"Refractometer", true, true, static_cast<int>(Type::Salinity), false, {1, 0, 4}}};
  return deck;
}

// Needs no scene. A boat site given as an empty object takes the default values, which is where 27
// °C, pH 7, 34 ppt and 15 mg/L come from, and a type outside the known ones gives an empty text.
TEST(MeasurementText, FiveSentencesAndOnlyTheOxygenOneEndsWithAFullStop) {
  const auto sites = BoatSiteSet::FromJson(Json::parse(R"({"boatSites": [{}]})"), "test");
  const BoatSiteData& fresh = sites->GetData(0);
  const std::pair<Type, const char*> cases[] = {
      {Type::Temperature, "The water is 27 °C"},
      {Type::Ph, "The water's pH is 7"},
      {Type::Salinity, "The water's salinity is 34 ppt"},
      {Type::ClarityDescription, "The water is clear."},
      {Type::DissolvedOxygen, "The water has 15 mg/L of dissolved oxygen."},
      {static_cast<Type>(9), ""}};
  for (const auto& [type, text] : cases)
    EXPECT_EQ(MeasurementItem::MeasurementText(type, fresh), text) << static_cast<int>(type);
}

// Follows one use along its timeline: the checking text at the click, the site's reading a second
// in, and the hint, the sound and the filled element once the two-second use is over. Until the
// hint shows, the panel cannot be clicked away.
TEST_F(EquipmentTest, AMeasuringItemShowsTheCheckThenTheSitesReadingThenLetsItBeClosed) {
  StartSession(Instruments());
  Tag("Thermometer");
  EXPECT_EQ(TaggableEquipmentItem::CurrentlyAnimating(), 1);
  EXPECT_EQ(PanelTitle(), "Thermometer");
  EXPECT_EQ(PanelText(), TaggableEquipmentItem::CHECKING_TEXT);
  EXPECT_FALSE(PanelHint());
  Run(1);
  EXPECT_EQ(PanelText(), "The water is 29 °C") << "site 1 of the boat sites";
  EXPECT_FALSE(PanelHint()) << "not before the check is done";
  EXPECT_TRUE(TakeSounds().empty());
  ClickAway();
  EXPECT_TRUE(PanelShown()) << "without the hint a click does not close it";
  // With the second already run, this goes past the 2 s of use and the half second of settling, so
  // the click further down counts again.
  Run(kUseSeconds);
  EXPECT_TRUE(PanelHint());
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Reward"});
  EXPECT_TRUE(Filled("Thermometer"));
  EXPECT_FALSE(Filled("Refractometer"));
  EXPECT_EQ(TaggableEquipmentItem::TotalTaggedCount(), 1);
  ClickAway();
  EXPECT_FALSE(PanelShown());
}

TEST_F(EquipmentTest, WithoutBoatSiteDataAMeasuringItemShowsItsOwnText) {
  Deck deck = Instruments();
  deck.siteData = false;
  StartSession(deck);
  Tag("Refractometer");
  Run(1);
  EXPECT_EQ(PanelTitle(), "Refractometer");
  EXPECT_EQ(PanelText(), "Refractometer is kept on the deck.");
  // The hint is already up after a second, before the two-second use is over, whereas a measured
  // reading holds it back until the check is done.
  EXPECT_TRUE(PanelHint());
}

TEST_F(EquipmentTest, ClicksWhileAnyItemIsInUseAndHalfASecondAfterAreIgnored) {
  StartSession(Instruments());
  Tag("Thermometer");
  Run(1);
  Tag("Refractometer");
  EXPECT_FALSE(ItemNamed("Refractometer").HasBeenTagged());
  // With steps of an eighth of a second this comes to 2 - 1 - 0.25 + 0.25 = 1 s.
  Run(kUseSeconds - 1 - 2 * kStep + 0.25f);  // ended a quarter of a second ago
  // Makes sure that the thermometer's use is over, so the click refused next is refused because of
  // the settling time and not because of the use.
  ASSERT_EQ(TaggableEquipmentItem::TotalTaggedCount(), 1);
  Tag("Refractometer");
  EXPECT_FALSE(ItemNamed("Refractometer").HasBeenTagged());
  Run(0.25f);
  Tag("Refractometer");
  EXPECT_TRUE(ItemNamed("Refractometer").HasBeenTagged());
  EXPECT_EQ(TaggableEquipmentItem::LastTagged(), &ItemNamed("Refractometer"));
  // One report for each item: the two refused clicks on the refractometer sent nothing.
  EXPECT_EQ(ReportsTo("/viewedBoatEquipment"), 2u);
}

TEST_F(EquipmentTest, ARetagReplaysTheUseButIsReportedOnceAndCountsOnce) {
  StartSession(Instruments());
  int tags = 0;
  // Counts accepted clicks, which sets the event, raised on each use, apart from the report and
  // the counters, which change on the first use alone.
  TaggableEquipmentItem::onAnyTagged.Subscribe([&](TaggableEquipmentItem&) { ++tags; });
  Tag("Thermometer");
  UseUp();
  (void)TakeSounds();
  ClickAway();
  Tag("Thermometer");
  Animator& graph = *ItemNamed("Thermometer").GetComponent<Animator>();
  EXPECT_EQ(TaggableEquipmentItem::CurrentlyAnimating(), 1);
  // After its first use the item rests in its checking state. One step is enough for the graph to
  // leave that state and be in "Using" again.
  Run(kStep);
  EXPECT_TRUE(graph.GetCurrentAnimatorStateInfo(0).IsName("Using")) << "out of the checking state";
  UseUp();
  // The reward sound belongs to the first check of a required item; repeating the use earns the
  // other sound.
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"NoReward"});
  EXPECT_EQ(tags, 2);
  EXPECT_EQ(ReportsTo("/viewedBoatEquipment"), 1u);
  EXPECT_EQ(TaggableEquipmentItem::TaggedRequiredCount(), 1);
  EXPECT_EQ(TaggableEquipmentItem::TotalTaggedCount(), 1);
  // The second use of the thermometer must not stand in for the refractometer, so one of the two
  // required items is still open.
  EXPECT_EQ(Boat().gameState, State::InProgress);
}

TEST_F(EquipmentTest, AnItemWhoseNameMatchesNoBarElementStillCounts) {
  Deck deck = Instruments();
  // Names given here replace those taken from the required items, so the refractometer has no
  // element and "Salinity Meter" has no item.
  deck.barElements = {"Thermometer", "Salinity Meter"};
  StartSession(deck);
  for (const char* name : {"Refractometer", "Thermometer"}) {
    Tag(name);
    UseUp();
    ClickAway();
  }
  EXPECT_EQ(Boat().gameState, State::Complete);
  EXPECT_TRUE(Filled("Thermometer"));
  EXPECT_FALSE(Filled("Salinity Meter"));
  // Filling an unknown name returns false and changes nothing, which is why the refractometer's
  // check could still count towards the end.
  EXPECT_FALSE(EquipmentBar::Fill("Refractometer"));
}

TEST_F(EquipmentTest, APlainItemAnswersAtOnceAndNeverCountsAsChecked) {
  Deck deck = Instruments();
  deck.items.push_back({"Logbook", false, false, -1, false, {0, 1, 4}});
  StartSession(deck);
  Tag("Logbook");
  EXPECT_EQ(PanelTitle(), "Logbook");
  EXPECT_EQ(PanelText(), "Logbook is kept on the deck.");
  EXPECT_TRUE(PanelHint());
  EXPECT_TRUE(PanelShown()) << "the press that opened it does not close it";
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"NoReward"});
  EXPECT_EQ(TaggableEquipmentItem::CurrentlyAnimating(), 0);
  ClickAway();
  // The nudge is held back once any item has been checked, so its appearance at 30 s confirms that
  // the logbook did not count.
  RunSessionTo(30);
  EXPECT_EQ(TaggableEquipmentItem::TotalTaggedCount(), 0);
  EXPECT_EQ(PanelText(), EquipmentBoatPlayerController::TUBE_HINT_TEXT);
}

TEST_F(EquipmentTest, AnAnimatedItemNotRequiredShowsItsTextAfterTheDelayTheUseGives) {
  Deck deck = Instruments();
  deck.items.push_back({"Sample Bottles", false, true, -1, false, {0, 1, 4}});
  StartSession(deck);
  Tag("Sample Bottles");
  // The use raises its event at 1 s and the text follows half a second later, at 1.5 s. This look
  // at 0.75 s comes before it and the next, at 1.75 s, after it.
  Run(0.5f);  // three quarters of a second into its use
  EXPECT_EQ(PanelText(), TaggableEquipmentItem::CHECKING_TEXT);
  Run(1);  // its text half a second after the event a second in
  EXPECT_EQ(PanelText(), "Sample Bottles is kept on the deck.");
  UseUp();
  // The total counts the finished use of any animated item, the required count leaves this one
  // out, so the two differ here.
  EXPECT_EQ(TaggableEquipmentItem::TotalTaggedCount(), 1);
  EXPECT_EQ(TaggableEquipmentItem::TaggedRequiredCount(), 0);
}

TEST_F(EquipmentTest, AnItemMadeUninteractableLosesItsColliderAndIgnoresTags) {
  StartSession(Instruments());
  TaggableEquipmentItem& thermometer = ItemNamed("Thermometer");
  thermometer.isInteractable = false;
  // The collider follows the flag on the next frame and not at the assignment, so a frame has to
  // pass before each look at it.
  Frame();
  EXPECT_FALSE(thermometer.GetComponent<Collider>()->enabled());
  // Called directly because a click finds no collider to hit; this shows that the item itself
  // refuses the tag as well.
  thermometer.TaggedItem();
  EXPECT_FALSE(thermometer.HasBeenTagged());
  thermometer.isInteractable = true;
  Frame();
  EXPECT_TRUE(thermometer.GetComponent<Collider>()->enabled());
}

// With nothing required, zero of zero must not be taken for "all checked": the event stays silent
// after the use, and the session runs on to its 10-second limit.
TEST_F(EquipmentTest, WithNoRequiredItemsOnlyTheTimeEndsTheActivity) {
  Deck deck;
  deck.items = {{"Thermometer", false, true, 0, false, {0, 0, 4}}};
  deck.diveLength = 10;
  StartSession(deck);
  bool allChecked = false;
  TaggableEquipmentItem::onTaggedAllRequired.Subscribe([&] { allChecked = true; });
  Tag("Thermometer");
  UseUp();
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"NoReward", "NoReward"}))
      << "at the click and at the end of its use";
  EXPECT_EQ(Boat().gameState, State::InProgress);
  RunSessionTo(11);
  EXPECT_EQ(Boat().gameState, State::Complete);
  EXPECT_TRUE(Boat().timeTriggeredEnd);
  EXPECT_FALSE(allChecked);
}

TEST_F(EquipmentTest, ATagOnTheWayIntoTheCheckingStateLeavesItFirst) {
  // An item that settles into "Check Equipment" over three seconds at the start of the scene.
  Assets::Register("TestUsing", AnimatorController::FromJson(Json::parse(R"({
    "parameters": [{"name": "Use Equipment", "type": "Trigger"}, {"name": "Reset", "type": "Trigger"},
                   {"name": "Parked", "type": "Bool", "default": true}],
    "states": [{"name": "Idle"}, {"name": "Using", "length": 2},
               {"name": "Check Equipment", "loop": true}],
    "transitions": [{"from": "Idle", "to": "Check Equipment", "duration": 3,
                     "conditions": [{"param": "Parked", "mode": "If"}]},
                    {"from": "Check Equipment", "to": "Idle", "conditions": [{"param": "Reset"}]},
                    {"from": "Idle", "to": "Using", "conditions": [{"param": "Use Equipment"}]}]})"),
                                                             "TestUsing"));
  Deck deck;
  deck.items = {{"Winch", false, true, -1, false, {0, 0, 4}}};
  StartSession(deck);
  Animator& graph = *ItemNamed("Winch").GetComponent<Animator>();
  // Confirms the premise: the blend into "Check Equipment" takes three seconds, and the click
  // below has to fall inside it.
  ASSERT_TRUE(graph.IsInTransition(0));
  Tag("Winch");
  // This graph has no direct way from "Check Equipment" to "Using": "Reset" leads back to "Idle"
  // and "Use Equipment" leads on from there. Both triggers therefore have to be set, even though
  // the checking state has not been fully reached.
  EXPECT_TRUE(graph.GetBool("Reset"));
  EXPECT_TRUE(graph.GetBool("Use Equipment"));
}

TEST_F(EquipmentTest, BarMistakesAreReportedAndASecondBarRemovesItself) {
  LogCapture log;
  Deck deck = Instruments();
  Load(deck);
  EquipmentBar* first = EquipmentBar::Instance();
  auto& second = SceneObject::Create("Second Bar");
  second.AddComponent<EquipmentBar>();
  EXPECT_EQ(EquipmentBar::Instance(), first);
  // The lookup covers inactive objects too, so the second bar's object is really gone and not just
  // switched off.
  EXPECT_EQ(SceneObject::FindIncludingInactive("Second Bar"), nullptr);

  // An object with no child at all, so adding the element logs the complaint, which names the
  // object to help find it in a scene.
  auto& bare = SceneObject::Create("Depth Gauge");
  EquipmentBarElement& element = bare.AddComponent<EquipmentBarElement>();
  EXPECT_TRUE(
      log.Contains("EquipmentBarElement on 'Depth Gauge' expects an Image on a direct "
                   "child object named \"Fill\""));
  // Without a fill image the call has no effect and must not crash, and the element goes on
  // reporting itself as unfilled.
  element.Fill();
  EXPECT_FALSE(element.IsFilled());
}

}  // namespace

// The boat as it ships: content/scenes/Boat.json, played through with the class region's
// boat site chosen as the menu chooses it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BoatFixture.h"
#include "boat/EquipmentBar.h"
#include "boat/EquipmentBarElement.h"
#include "boat/MeasurementItem.h"
#include "boat/ObservableItem.h"
#include "boat/TaggableEquipmentItem.h"
#include "boat/TurbidityTube.h"
#include "motion/MeshAnimator.h"
#include "platform/base/Log.h"
#include "platform/core/Find.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventTrigger.h"
#include "session/Hands.h"
#include "sites/BoatSiteManager.h"

using namespace platform;
using State = PlayerController::GameState;

namespace {

class BoatSceneTest : public boattest::BoatTest {
 protected:
  // The menu keeps the region's boat site for the whole run, as the main menu does.
  void LoadBoat(int region = 1) {
    // Splices the region into the menu scene's JSON, so LoadBoat(1) gives "boatSiteIndex": 1, and
    // the tail "}]}]}" closes the component, the object and the root. The menu has to load before
    // the boat, because the site is chosen there and carried across the scene change.
    LoadScene("Menu", Json::parse(R"({"objects": [{"name": "BoatSiteManager",
        "components": [{"type": "BoatSiteManager", "currentBoatSiteSet": "BoatSiteSet",
                        "boatSiteIndex": )" +
                                  std::to_string(region) + "}]}]}"));
    SceneManager::LoadScene("Boat");
    // An ASSERT returns from this helper and not from the test that called it, so a failed load is
    // recorded and the test body still runs on.
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Boat");
  }
  static std::vector<TaggableEquipmentItem*> Items() {
    return FindObjectsOfType<TaggableEquipmentItem>(true);
  }
};

TEST_F(BoatSceneTest, LoadsAndRunsWithoutErrorsOrMissingParts) {
  // Capturing starts before the load, so messages logged while the scene is being built are
  // checked too.
  LogCapture log;
  LoadBoat();
  RunToStartPanel();
  Run(3);
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  EXPECT_EQ(Boat().SceneId(), "vrboat");
  EXPECT_TRUE(PanelShown()) << "the start panel";
  EXPECT_NE(Boat().RewardPlayer(), nullptr);
  EXPECT_NE(Boat().TheBuoy(), nullptr);
  ASSERT_NE(Hands::instance.get(), nullptr);
  EXPECT_EQ(Camera::main()->gameObject().FindChild("Hands"), &Hands::instance->gameObject());
}

// Collects the bar's element names and the required items' object names separately and compares
// the two sets, so a required item without an element fails just as an element without its item
// does.
TEST_F(BoatSceneTest, EveryRequiredItemCanBeCheckedAndHasItsBarElement) {
  LoadBoat();
  std::set<std::string> elements;
  for (const auto& e : EquipmentBar::Instance()->Elements()) {
    elements.insert(e->Name());
    EXPECT_FALSE(e->IsFilled()) << e->Name();
  }
  std::set<MeasurementItem::Type> measured;
  std::set<std::string> required;
  int observable = 0;
  // Taken straight after the load, while the student is still at the starting place, so the
  // six-metre limit below is measured from there.
  const Vector3 student = Object("Player").transform().position();
  for (TaggableEquipmentItem* item : Items()) {
    SCOPED_TRACE(item->gameObject().name());
    EXPECT_FALSE(item->DisplayName().empty());
    EXPECT_GE(item->DisplayInformation().size(), 60u) << "a field scientist's description";
    EXPECT_NE(item->GetComponent<Collider>(), nullptr);
    ASSERT_NE(item->GetComponent<EventTrigger>(), nullptr);
    EXPECT_LT(Vector3::Distance(item->transform().position(), student), 6.0f) << "on the deck";
    // Gathered before optional items are skipped, so an instrument that is not required still
    // counts towards the five kinds. The set counts two instruments of the same kind once.
    if (auto* m = item->GetComponent<MeasurementItem>()) measured.insert(m->measurementType);
    if (item->CanUseCutscene()) {
      ++observable;
      EXPECT_TRUE(item->useAnimationInsteadOfText) << "so that its use is counted and ends";
    }
    if (!item->isRequiredToProgress) continue;
    required.insert(item->gameObject().name());
    // A required item with neither a use animation nor a cutscene could not be checked, and the
    // activity could then end by time alone.
    EXPECT_TRUE(item->useAnimationInsteadOfText || item->CanUseCutscene()) << "never checked";
  }
  EXPECT_EQ(elements, required);
  EXPECT_EQ(measured.size(), 5u) << "temperature, pH, salinity, clarity and oxygen";
  EXPECT_GE(observable, 1);
  const auto* tube = FindObjectOfType<TurbidityTube>();
  ASSERT_NE(tube, nullptr);
  ASSERT_NE(tube->equipmentItem.get(), nullptr);
  EXPECT_EQ(tube->equipmentItem->DisplayName(), "Turbidity Tube");
}

TEST_F(BoatSceneTest, TheTurbidityTubeFillsWhileItIsUsedAndIsEmptiedAfter) {
  LoadBoat();
  RunToStartPanel();
  Hold(1);
  const TurbidityTube* tube = FindObjectOfType<TurbidityTube>();
  ASSERT_NE(tube, nullptr);
  MeshAnimator& water = *tube->meshAnimator.get();
  // The mesh before the first use is the baseline; the last check compares against it, so no mesh
  // name is written into the test.
  const std::string empty = water.DisplayedMesh();
  EXPECT_FALSE(water.IsPlaying()) << "still until it is used";
  Tag("Turbidity Tube");
  std::set<std::string> shown;
  // The tube is the one item clicked, so the required count leaves zero when its check is done.
  // The 20-second limit turns a tube that never counts into a failed test instead of an endless
  // loop, and it relies on the session clock that Hold(1) started.
  while (TaggableEquipmentItem::TaggedRequiredCount() == 0 &&
         Boat().DiveTimer()->CurrentTime() < 20) {
    Frame();
    // A set holds each mesh name once, so frames that repeat a mesh do not help to reach ten.
    shown.insert(water.DisplayedMesh());
  }
  EXPECT_GE(shown.size(), 10u) << "the water rises mesh by mesh";
  EXPECT_FALSE(water.IsPlaying());
  EXPECT_EQ(water.DisplayedMesh(), empty) << "poured out once read";
}

TEST_F(BoatSceneTest, CheckingEveryRequiredItemShowsTheRegionsWaterAndCompletes) {
  LoadBoat(1);  // INDO-PACIFIC
  RunToStartPanel();
  Hold(1);
  std::vector<std::string> read;
  for (TaggableEquipmentItem* item : Items()) {
    if (!item->isRequiredToProgress) continue;
    const std::string name = item->gameObject().name();
    Tag(name);
    // Clicks are ignored while another item is in use or settling, so this stops the test at once
    // if the previous item was not finished.
    ASSERT_TRUE(ItemNamed(name).HasBeenTagged()) << name;
    std::string last;
    // Runs the use to its end, for 80 frames at most, and records a panel text when it differs
    // from the last one. Because "last" starts empty for each item, the checking text is recorded
    // again for the next one.
    for (int i = 0; i < 80 && TaggableEquipmentItem::CurrentlyAnimating() > 0; ++i) {
      Frame();
      if (PanelShown() && PanelText() != last) read.push_back(last = PanelText());
    }
    Frame();
    // The last check completes the activity and brings up the end panel, so the click that closes
    // a reading is made only while the session is still running.
    if (Boat().gameState == State::InProgress) ClickAway();
  }
  EXPECT_EQ(Boat().gameState, State::Complete);
  for (const auto& e : EquipmentBar::Instance()->Elements())
    EXPECT_TRUE(e->IsFilled()) << e->Name();
  // As a set, the readings can be looked up whatever order the scene lists its items in and
  // however often a text came up.
  const std::set<std::string> seen(read.begin(), read.end());
  for (const char* reading :
       {"The water is 29 °C", "The water's pH is 8.1", "The water's salinity is 34 ppt",
        "The water has 6.3 mg/L of dissolved oxygen.", ObservableItem::CHECKING_TEXT,
        "The water is very clear and deep blue; you can see the reef far below the boat."})
    EXPECT_EQ(seen.count(reading), 1u) << reading;
  // The loop clicks each required item once and a first look is reported once, so six reports
  // stand for six required items.
  EXPECT_EQ(ReportsTo("/viewedBoatEquipment"), 6u);
  EXPECT_EQ(ReportsTo("/vrPointComplete"), 1u);
}

}  // namespace

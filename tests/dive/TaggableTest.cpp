/*
 * Checks an organism by the route a scene file takes: JSON is registered as a scene builder, the
 * loader builds the objects, and pointer events raised on a child object reach the organism
 * through the calls listed in that JSON. The fixture swaps the static tag handler for one that
 * records which organisms were tagged, and puts the old one back afterwards. Time passes only in
 * frames of a given length, so gaze times can be compared with worked sums.
 */
#include "dive/TaggableOrganism.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/EventTrigger.h"

using namespace platform;

namespace {

// Organisms as a scene file gives them, with the pointer bindings an organism carries.
class TaggableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler is static and outlives the test, and the new one captures this fixture, so the
    // old one is kept for TearDown to restore.
    savedHandler = TaggableOrganism::CurrentTagHandler();
    TaggableOrganism::SetTagHandler([this](TaggableOrganism& o) { tagged.push_back(&o); });
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    engine.reset();
    SceneManager::ClearBuilders();
    TaggableOrganism::SetTagHandler(savedHandler);
  }

  // An organism "Fish" whose pointer-event component sits on its child "Hit Area".
  static Json FishWithBindings(Json settings) {
    // Each binding names its target object and method as text; the trigger sits on the child, yet
    // the calls land on the parent "Fish".
    auto call = [](const char* method) { return Json{{"target", "Fish"}, {"method", method}}; };
    Json trigger = {{"type", "EventTrigger"},
                    {"triggers",
                     {{{"event", "PointerEnter"}, {"calls", {call("StartGaze")}}},
                      {{"event", "PointerExit"}, {"calls", {call("StopGaze")}}},
                      {{"event", "PointerClick"}, {"calls", {call("TaggedItem")}}}}}};
    settings["type"] = "TaggableOrganism";
    return {{"name", "Fish"},
            {"components", {settings}},
            {"children", {{{"name", "Hit Area"}, {"components", {trigger}}}}}};
  }

  TaggableOrganism& Load(Json objects) {
    // The builder keeps its own share of the document, because it stays registered after this call
    // has returned. A later Load registers "Reef" again with new objects.
    auto doc = std::make_shared<Json>(Json{{"objects", std::move(objects)}});
    SceneManager::RegisterBuilder("Reef", [doc](Scene& s) { SceneLoader::Build(s, *doc, "Reef"); });
    SceneManager::LoadScene("Reef");
    return *SceneObject::Find("Fish")->GetComponent<TaggableOrganism>();
  }

  TaggableOrganism::TagHandler savedHandler;
  std::vector<TaggableOrganism*> tagged;
  std::unique_ptr<Engine> engine;
};

// Two looks of 4 x 0.5 s and 6 x 0.5 s must add up to 2 + 3 = 5 s. The 1.5 s spent looking
// elsewhere between them must not count.
TEST_F(TaggableTest, GazeTimeSumsEveryLookThroughThePointerBindings) {
  TaggableOrganism& fish = Load(Json::array({FishWithBindings(Json::object())}));
  EventTrigger* trigger = fish.EventTrigger();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(&trigger->gameObject(), SceneObject::Find("Hit Area"));

  trigger->Raise(EventTriggerType::PointerEnter);
  engine->RunFrames(4, 0.5f);  // 2 seconds
  trigger->Raise(EventTriggerType::PointerExit);
  engine->RunFrames(3, 0.5f);  // looking elsewhere
  trigger->Raise(EventTriggerType::PointerEnter);
  engine->RunFrames(6, 0.5f);  // 3 seconds
  trigger->Raise(EventTriggerType::PointerExit);

  EXPECT_TRUE(fish.HasBeenSeen());
  EXPECT_FLOAT_EQ(fish.TotalGazeTime(), 5);

  // An exit without its enter adds nothing.
  engine->RunFrames(4, 0.5f);
  // Called directly, without the trigger. The four frames just run would add 2 s if the last exit
  // had left the gaze open.
  fish.StopGaze();
  EXPECT_FLOAT_EQ(fish.TotalGazeTime(), 5);
}

// The click must reach the tag handler through the "TaggedItem" binding, so the recorded list
// shows whether the disabled trigger held it back.
TEST_F(TaggableTest, DisabledEventsLetNoClickThroughUntilEnabled) {
  TaggableOrganism& fish = Load(Json::array({FishWithBindings(Json::object())}));
  EventTrigger* trigger = fish.EventTrigger();

  fish.DisableEvents();
  EXPECT_FALSE(trigger->enabled());
  trigger->Raise(EventTriggerType::PointerClick);
  EXPECT_TRUE(tagged.empty());

  fish.EnableEvents();
  EXPECT_TRUE(trigger->enabled());
  trigger->Raise(EventTriggerType::PointerClick);
  ASSERT_EQ(tagged.size(), 1u);
  EXPECT_EQ(tagged.front(), &fish);
}

// With no EventTrigger on the object or below it, the getter gives null, and both switch calls
// have to cope with that; the test passes by getting through them.
TEST_F(TaggableTest, OrganismWithoutPointerEventsIgnoresTheSwitch) {
  TaggableOrganism& fish =
      Load(Json::array({{{"name", "Fish"}, {"components", {{{"type", "TaggableOrganism"}}}}}}));
  EXPECT_EQ(fish.EventTrigger(), nullptr);
  fish.DisableEvents();
  fish.EnableEvents();
}

TEST_F(TaggableTest, AttributesComeFromTheSceneFile) {
  struct Case {
    Json settings;
    FoodPyramid::ConsumerLevel level;
    bool invertebrate;
    OrganismFlags flags;
  };
  // The level may be given by name or by number: 4 gives TertiaryConsumer. In the third case
  // isVertebrate is left out, which makes an animal an invertebrate.
  const Case cases[] = {
      // A seaweed: no animal, no vertebrate, so it counts as an invertebrate.
      {{{"consumerLevel", "Producer"}},
       FoodPyramid::ConsumerLevel::Producer,
       true,
       OrganismFlags::None},
      {{{"consumerLevel", 4}, {"isAnimalia", true}, {"isVertebrate", true}},
       FoodPyramid::ConsumerLevel::TertiaryConsumer,
       false,
       OrganismFlags::None},
      {{{"consumerLevel", "SecondaryConsumer"},
        {"isAnimalia", true},
        {"isVenomous", true},
        {"organismFlags", {"Shelled"}}},
       FoodPyramid::ConsumerLevel::SecondaryConsumer,
       true,
       OrganismFlags::Shelled},
  };
  for (const Case& c : cases) {
    TaggableOrganism& o = Load(Json::array({FishWithBindings(c.settings)}));
    EXPECT_EQ(o.ConsumerLevel(), c.level) << c.settings.dump();
    EXPECT_EQ(o.IsInvertebrate(), c.invertebrate) << c.settings.dump();
    EXPECT_EQ(o.OrganismFlags(), c.flags) << c.settings.dump();
    // No case sets points, so 1000 is the value an organism has when its scene entry is silent.
    EXPECT_EQ(o.Points(), 1000);
  }

  // Capturing starts after the valid cases, so the message must come from the load below. An
  // unknown level name falls back to Producer and is logged with the field's name.
  LogCapture log;
  TaggableOrganism& odd = Load(Json::array({FishWithBindings({{"consumerLevel", "Apex"}})}));
  EXPECT_EQ(odd.ConsumerLevel(), FoodPyramid::ConsumerLevel::Producer);
  EXPECT_TRUE(log.Contains("consumerLevel"));
}

}  // namespace

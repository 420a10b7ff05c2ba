// The gamified dive's own scenes as the content ships them: the menu loads the Philippine reef
// beside it without a complaint, and the reef holds every kind a mode asks for.
#include <gtest/gtest.h>

#include "GamifiedFixture.h"
#include "dive/TaggableOrganism.h"
#include "gamified/PhilippinesGameController.h"
#include "platform/base/Log.h"
#include "platform/core/Find.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"

using namespace Bluecrest;
using namespace platform;

namespace {

// Runs the shipped menu and reef through the start button, then checks the log, the counts and
// each organism's parts. It registers no scene of its own, so a change to the content can fail it
// without any change to the code.
class GamifiedScenesTest : public gamifiedtest::SceneTest {};

TEST_F(GamifiedScenesTest, TheMenuLoadsTheReefAndCountsEveryKindWithoutAComplaint) {
  // Made before the scene loads, so complaints from the loading itself are caught too.
  LogCapture log;
  SceneManager::LoadScene("PhilippinesMenu");
  Run(3);
  ASSERT_TRUE(Get<Button>("StartGameButton").Click());
  Run(8);
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  ASSERT_NE(SceneManager::GetSceneByName(PhilippinesGameController::DIVE_SCENE), nullptr);

  const CreatureCounter* counter = Get<PhilippinesGameController>("Player").creatureCounter.get();
  ASSERT_NE(counter, nullptr);
  // 9 vertebrates, 10 invertebrates and 4 plants make the 23. The 7 venomous are already among
  // them.
  EXPECT_EQ(counter->organisms.Total(), 23);
  EXPECT_EQ(counter->vertebrates.Total(), 9);
  EXPECT_EQ(counter->invertebrates.Total(), 10);
  EXPECT_EQ(counter->venomous.Total(), 7);
  EXPECT_EQ(counter->plants.Total(), 4);
  EXPECT_EQ(counter->UniqueAnimalCount(), 18) << "two clownfish of one kind";
  EXPECT_EQ(counter->UniquePlantCount(), 4);

  const Vector3 diver = Object("Player").transform().position();
  for (const TaggableOrganism* o : FindObjectsOfType<TaggableOrganism>()) {
    SCOPED_TRACE(o->gameObject().name());
    EXPECT_TRUE(o->gameObject().CompareTag(CreatureCounter::ORGANISM_TAG));
    EXPECT_NE(o->GetComponent<SphereCollider>(), nullptr);
    // Asserted and not just expected, because the next line dereferences it.
    ASSERT_NE(o->EventTrigger(), nullptr);
    EXPECT_TRUE(o->EventTrigger()->Has(EventTriggerType::PointerClick));
    EXPECT_GT(o->Points(), 0);
    // Measured from where the diver stands in the menu scene, so moving either the player or the
    // reef can break it.
    EXPECT_LE(Vector3::Distance(o->transform().position(), diver), 20.0f) << "within a swim";
  }
}

}  // namespace

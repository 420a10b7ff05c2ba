// The hunt as it ships: content/scenes/Hunt.json loads cleanly, every snail reaches and takes
// its fish, and the trail leads past every spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HuntFixture.h"
#include "dive/InfoPanel.h"
#include "hunt/ConusMagusProboscisTip.h"
#include "hunt/GuideSpotlight.h"
#include "hunt/Hunter.h"
#include "hunt/HuntingPair.h"
#include "hunt/HuntingSpot.h"
#include "platform/base/Log.h"
#include "platform/core/Find.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSettings.h"

using namespace platform;
using namespace HuntingActivity;

namespace {

class HuntSceneTest : public hunttest::HuntTest {
 protected:
  // Loads the shipped scene in place of a described reef. It runs no frame, so each test runs at
  // least one before reading the hunt's state.
  void LoadHunt() {
    SceneManager::LoadScene("Hunt");
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Hunt");
  }
  static std::vector<HuntingSpot*> Spots() { return FindObjectsOfType<HuntingSpot>(); }
};

TEST_F(HuntSceneTest, LoadsAndRunsWithoutErrorsOrMissingParts) {
  // Opened before the load so that messages logged while the scene is being built are caught too.
  LogCapture log;
  LoadHunt();
  Run(3);
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  for (const LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
  ASSERT_EQ(Hunt().gameState, PlayerController::GameState::WaitingToStart);
  EXPECT_EQ(Hunt().SceneId(), "vrhunt");
  EXPECT_TRUE(Hunt().TheInfoPanel()->IsVisible()) << "the start panel";
  EXPECT_NE(Hunt().startText.find("venom"), std::string::npos);
  EXPECT_NE(Hunt().endText.find("venom"), std::string::npos);
  EXPECT_NE(Hunt().RewardPlayer(), nullptr);
  EXPECT_NE(Hunt().TheBuoy(), nullptr);
  EXPECT_FALSE(Beacon().IsOn());
  ASSERT_GE(Hunt().HuntingSpots().size(), 3u);
  // Each spot needs a plain and a found picture, so three spots call for six children.
  EXPECT_EQ(Object("HuntingBar").children().size(), 2 * Hunt().HuntingSpots().size());
}

TEST_F(HuntSceneTest, EverySnailReachesItsFishAndDrawsItBack) {
  LoadHunt();
  Run(1);
  for (HuntingSpot* spot : Spots()) {
    SCOPED_TRACE(spot->gameObject().name());
    ASSERT_TRUE(spot->huntingPair);
    Hunter* hunter = spot->huntingPair->gameObject().GetComponentInChildren<Hunter>();
    SceneObject* fish = spot->gameObject().FindChild("Hunting Pair/Clownfish");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(fish, nullptr);
    bool done = false;
    // The catch is started directly, without a gaze, so this checks the snail's reach alone.
    hunter->CatchPrey([&done] { done = true; });
    // The cap makes a snail that never reaches its fish fail here instead of looping forever.
    for (int frame = 0; frame < 200 && !done; ++frame) Frame();
    EXPECT_TRUE(done);
    // A caught fish moves in the hierarchy: it begins under "Hunting Pair" and ends under the
    // object that carries the proboscis tip.
    EXPECT_NE(fish->parent()->GetComponent<ConusMagusProboscisTip>(), nullptr) << "held";
  }
}

TEST_F(HuntSceneTest, TheTrailLeadsPastEverySpotAndTheLightDimsAlongIt) {
  LoadHunt();
  Frame();
  const LineRenderer* trail = FindObjectsOfType<LineRenderer>().front();
  ASSERT_GT(trail->positionCount(), 20);
  for (Vector3 p : trail->positions()) EXPECT_FLOAT_EQ(p.y, 0.1f);
  for (const HuntingSpot* spot : Spots()) {
    const Vector3 at = spot->transform().position();
    float nearest = 1e9f;
    // Height is left out of the distance: a trail point 1 unit off in x and 2 in z is about 2.24
    // away, which is near enough at any height.
    for (Vector3 p : trail->positions())
      nearest = std::min(nearest, Vector3{p.x - at.x, 0, p.z - at.z}.magnitude());
    EXPECT_LT(nearest, 3.0f) << spot->gameObject().name();
  }
  const float atStart = RenderSettings::reflectionIntensity;
  // The diver jumps to the trail's last point, and a frame must run before the reflections follow.
  Hunt().transform().SetPosition(trail->positions().back());
  Frame();
  EXPECT_LT(RenderSettings::reflectionIntensity, atStart);
}

}  // namespace

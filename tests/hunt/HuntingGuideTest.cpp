// What guides the student: the beacon growing and narrowing, the hunting bar's pictures, the
// snail trail on the sand, and the reflections dimming along the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hunt/GuideSpotlight.h"
#include "hunt/HuntingActivityScene.h"
#include "hunt/HuntingActivityUi.h"
#include "hunt/SnailTrail.h"
#include "motion/BezierCurveHelper.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSettings.h"

using namespace platform;
using namespace HuntingActivity;

namespace {

// An eighth is exact in binary, so widths built from it can be compared with plain equality.
constexpr float kStep = 0.125f;

// Objects are built by hand on a bare engine, and each test gets an engine of its own.
class HuntingGuideTest : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(HuntingGuideTest, TheBeaconLightsAtFullWidthOverThePointAndNarrowsOut) {
  SceneObject& obj = SceneObject::Create("Light Beacon");
  obj.transform().localPosition = {0, 6, 0};
  obj.transform().localScale = {2, 2, 10};
  GuideSpotlight& beacon = obj.AddComponent<GuideSpotlight>();
  beacon.turnOffSpeed = 4;
  engine.Tick(kStep);
  EXPECT_FALSE(obj.activeSelf());
  EXPECT_FALSE(beacon.IsOn());

  beacon.TurnOn({3, -12, 4});
  EXPECT_TRUE(obj.activeSelf());
  EXPECT_EQ(obj.transform().position(), (Vector3{3, 6, 4})) << "its own height";
  beacon.TurnOn({-5, 0, -5});
  EXPECT_EQ(obj.transform().position(), (Vector3{3, 6, 4})) << "already on";

  // Four units a second from a width of 2: half a second, and on all the while.
  beacon.TurnOff();
  beacon.TurnOff();  // a second entry does not narrow it twice as fast
  std::vector<float> widths;
  // The first width is read before any tick and is already 1.5, since `TurnOff` itself takes off
  // one step of 4 * 0.125 = 0.5. Two ticks give 1.0 and 0.5, and the third puts the beacon out.
  // The limit of ten keeps a beacon that stays on from hanging the test.
  while (beacon.IsOn() && widths.size() < 10) {
    widths.push_back(obj.transform().localScale.x);
    EXPECT_EQ(obj.transform().localScale.y, obj.transform().localScale.x);
    EXPECT_EQ(obj.transform().localScale.z, 10);
    engine.Tick(kStep);
  }
  EXPECT_EQ(widths, (std::vector<float>{1.5f, 1.0f, 0.5f}));
  EXPECT_FALSE(obj.activeSelf());

  beacon.TurnOn({1, 0, 1});
  EXPECT_EQ(obj.transform().localScale, (Vector3{2, 2, 10})) << "full width again";
}

TEST_F(HuntingGuideTest, TheHuntingBarShowsEachHuntFoundByItsNumber) {
  // Capture starts before the component is added, because the bar checks its pictures right then,
  // with no tick needed.
  LogCapture log;
  SceneObject& bar = SceneObject::Create(HuntingActivityUi::HUNTING_BAR);
  // Five pictures are an odd number, which sets off the `ODD_IMAGES` error; the bar still hides
  // the found ones.
  for (const char* name : {"Snail1", "Snail1_Found", "Snail2", "Snail2_Found", "Snail12_Found"})
    SceneObject::Create(name, &bar);
  HuntingActivityUi& ui = bar.AddComponent<HuntingActivityUi>();
  auto shown = [&](const char* name) { return bar.FindChild(name)->activeSelf(); };
  EXPECT_TRUE(log.Has(LogLevel::Error, HuntingActivityUi::ODD_IMAGES));
  EXPECT_TRUE(shown("Snail1"));
  EXPECT_FALSE(shown("Snail1_Found"));
  EXPECT_FALSE(shown("Snail12_Found"));

  // Hunts count from 0 and pictures from 1, so hunt 1 swaps Snail2 for Snail2_Found.
  ui.HighlightSnail(1);
  EXPECT_FALSE(shown("Snail2"));
  EXPECT_TRUE(shown("Snail2_Found"));
  EXPECT_TRUE(shown("Snail1"));
  // Names are matched by containment: hunt one lights every picture holding "Snail1".
  ui.HighlightSnail(0);
  EXPECT_TRUE(shown("Snail1_Found"));
  EXPECT_TRUE(shown("Snail12_Found"));
}

TEST_F(HuntingGuideTest, TheSnailTrailRunsAlongTheWaypointsJustAboveTheSand) {
  SceneObject& container = SceneObject::Create("Waypoints");
  const std::vector<Vector3> at = {{0, -12, 0}, {1, -11, 4}, {3, -13, 8}, {2, -12, 12}};
  SceneObject* parent = &container;
  for (size_t i = 0; i < at.size(); ++i) {
    // The third waypoint sits under the second: hierarchy order still counts it third.
    SceneObject& w = SceneObject::Create("Waypoint", i == 2 ? parent : &container);
    // This sets a world position, so the nested third waypoint lands on its own point and not at
    // an offset from the second.
    w.transform().SetPosition(at[i]);
    parent = &w;
  }
  SceneObject& trail = SceneObject::Create("Snail Trail");
  // The trail stays inactive while its fields are filled in, because the line is laid when the
  // object becomes active: its points are read after `SetActive(true)` with no tick between.
  trail.SetActive(false);
  LineRenderer& line = trail.AddComponent<LineRenderer>();
  SnailTrail& snail = trail.AddComponent<SnailTrail>();
  snail.lineRenderer = &line;
  snail.waypointContainer = &container;
  snail.smoothness = 10;
  trail.SetActive(true);

  std::vector<Vector3> flat;
  for (Vector3 p : at) flat.push_back({p.x, SnailTrail::TRAIL_HEIGHT, p.z});
  ASSERT_EQ(line.positionCount(), 10);
  EXPECT_EQ(line.GetPosition(0), flat[1]) << "the curve starts at the second waypoint";
  // Ten points sample the curve at 0, 0.1 and so on up to 0.9, so its end at 1 is not drawn.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(line.GetPosition(i), BezierCurveHelper::GetPositionAtTime(flat, i / 10.0f)) << i;
  EXPECT_NE(line.GetPosition(9), flat[2]) << "one step short of the curve's end";
}

TEST_F(HuntingGuideTest, ReflectionsDimFromStartToEndAndHoldBeyond) {
  SceneObject& start = SceneObject::Create("Start");
  start.transform().localPosition = {0, 0, -10};
  SceneObject& end = SceneObject::Create("End");
  end.transform().localPosition = {0, 0, 30};
  HuntingActivityScene& light = SceneObject::Create("Light").AddComponent<HuntingActivityScene>();
  light.lightTransitionStart = &start;
  light.lightTransitionEnd = &end;
  light.lightIntensityMin = 0.2f;
  light.lightIntensityMax = 1;
  // Half way, at z = 10, half of the 0.8 between the limits is gone: 1 - 0.5 * 0.8 = 0.6. Outside
  // -10 to 30 the nearer limit holds.
  const struct {
    float z;
    float intensity;
  } cases[] = {{-20, 1}, {-10, 1}, {10, 0.6f}, {30, 0.2f}, {50, 0.2f}};
  for (const auto& c : cases) EXPECT_NEAR(light.IntensityAt(c.z), c.intensity, 1e-6f) << c.z;
  // A transition of no length is a step at its place.
  end.transform().localPosition = {0, 0, -10};
  // With start and end both at -10 there is no span to divide by: short of that place the maximum
  // holds, and the place itself already has the minimum.
  EXPECT_FLOAT_EQ(light.IntensityAt(-10.5f), 1);
  EXPECT_FLOAT_EQ(light.IntensityAt(-10), 0.2f);
}

}  // namespace

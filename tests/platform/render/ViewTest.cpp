// The camera's view test of bounding boxes (what the pointer and the hunt use to see a spot).
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GeometryUtility.h"

using namespace platform;

namespace {

TEST(ViewTest, ViewTestKeepsBoxesInOrCrossingTheViewAndDropsTheRest) {
  Engine engine;
  auto& cam = SceneObject::Create("Camera").AddComponent<Camera>();
  cam.fieldOfView = 60;
  cam.aspect = 1;
  const auto planes = GeometryUtility::CalculateFrustumPlanes(cam);
  struct Case {
    const char* name;
    Bounds box;
    bool visible;
  };
  const Case cases[] = {
      {"Ahead", {{0, 0, 10}, {1, 1, 1}}, true},
      {"Behind", {{0, 0, -10}, {1, 1, 1}}, false},
      {"FarToTheSide", {{20, 0, 10}, {1, 1, 1}}, false},
      {"CrossingTheEdge", {{6.5f, 0, 10}, {1, 1, 1}}, true},  // the edge is at x = 5.77
      {"BeyondTheFarPlane", {{0, 0, 2000}, {1, 1, 1}}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.name;
}

}  // namespace

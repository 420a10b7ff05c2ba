/*
 * Builds the trail's line once, in Awake. Gather collects the waypoints' positions, flattened to
 * one height, and BezierCurveHelper samples the curve through them for the line renderer.
 * Configure must have run by then, since Awake reads the settings it stores.
 */
#include "hunt/SnailTrail.h"

#include <vector>

#include "motion/BezierCurveHelper.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::SnailTrail, "HuntingActivity.SnailTrail");

namespace HuntingActivity {
namespace {

// Every object below `parent`, depth first in hierarchy order, as a point on the trail.
void Gather(const platform::SceneObject& parent, std::vector<platform::Vector3>& points) {
  for (const auto& child : parent.children()) {
    const platform::Vector3 at = child->transform().position();
    points.push_back({at.x, SnailTrail::TRAIL_HEIGHT, at.z});
    // A child's own descendants come before its next sibling: A holding B, followed by C, gives A,
    // B, C.
    Gather(*child, points);
  }
}

}  // namespace

void SnailTrail::Configure(const platform::Settings& s) {
  lineRenderer = s.Has("lineRenderer") ? s.Get<platform::LineRenderer>("lineRenderer")
                                       : gameObject().GetComponent<platform::LineRenderer>();
  waypointContainer = s.Object("waypointContainer");
  smoothness = s.Int("smoothness", smoothness);
}

void SnailTrail::Awake() {
  platform::LineRenderer* line = lineRenderer.get();
  if (!line) return;
  std::vector<platform::Vector3> waypoints;
  if (const platform::SceneObject* container = waypointContainer.get())
    Gather(*container, waypoints);
  // A negative value cast to size_t would make reserve ask for a huge size; zero or less gives an
  // empty line instead.
  const int count = smoothness > 0 ? smoothness : 0;
  std::vector<platform::Vector3> points;
  points.reserve(static_cast<size_t>(count));
  // The casts keep the division fractional: with 60 points, point 15 lies at 0.25.
  for (int i = 0; i < count; ++i)
    points.push_back(BezierCurveHelper::GetPositionAtTime(
        waypoints, static_cast<float>(i) / static_cast<float>(count)));
  line->SetPositions(std::move(points));
}

}  // namespace HuntingActivity

/*
 * Stores the points of a line and reads them from settings. Indexes are checked against the
 * current count, so the count must be raised before new points can be set.
 */
#include "platform/render/LineRenderer.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int count) {
  // A negative count empties the line; cast to size_t it would ask for a huge size.
  positions_.resize(count < 0 ? 0 : static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero();
  return positions_[static_cast<size_t>(index)];
}

void LineRenderer::Configure(const Settings& s) {
  Renderer::Configure(s);
  startWidth = s.Float("startWidth", startWidth);
  endWidth = s.Float("endWidth", endWidth);
  useWorldSpace = s.Bool("useWorldSpace", useWorldSpace);
  if (!s.Has("positions")) return;
  const Json& list = s.json()["positions"];
  if (!list.is_array()) {
    s.Problem("positions", "should be a list of [x, y, z]");
    return;
  }
  // Collected apart, then swapped in whole. A malformed entry is skipped and the rest close up:
  // three entries with a bad second one give two points. An empty list clears the line.
  std::vector<Vector3> points;
  for (const Json& p : list) {
    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
        !p[2].is_number()) {
      s.Problem("positions", "holds something that is not [x, y, z]");
      continue;
    }
    points.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
  }
  positions_ = std::move(points);
}

}  // namespace platform

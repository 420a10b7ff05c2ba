#include "platform/ui/GraphicRaycaster.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"
#include "platform/ui/Canvas.h"

namespace platform {

REEFSCOPE_COMPONENT(GraphicRaycaster);

bool GraphicRaycaster::Reaches(const Canvas& canvas) {
  // A nested canvas without a raycaster of its own is reached through its parent canvas's one.
  for (const SceneObject* o = &canvas.gameObject(); o; o = o->parent()) {
    if (!o->GetComponent<Canvas>()) continue;
    if (auto* r = o->GetComponent<GraphicRaycaster>()) return r->isActiveAndEnabled();
  }
  return false;
}

void GraphicRaycaster::Configure(const Settings& s) {
  if (!gameObject().GetComponent<Canvas>())
    s.Problem("type", "a GraphicRaycaster belongs on an object with a Canvas");
}

}  // namespace platform

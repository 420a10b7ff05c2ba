/*
 * Finds the canvas an element belongs to and reads from the settings whether a canvas is drawn in
 * the world or on the screen.
 */
#include "platform/ui/Canvas.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(Canvas);

Canvas* Canvas::Of(const SceneObject& element) {
  return element.GetComponentInParent<Canvas>();
}

void Canvas::Configure(const Settings& s) {
  const std::string mode = s.String("renderMode", "world");
  // The match is exact; any other text is reported and leaves renderMode as it was.
  if (mode == "world")
    renderMode = RenderMode::WorldSpace;
  else if (mode == "screen")
    renderMode = RenderMode::ScreenSpace;
  else
    s.Problem("renderMode", "should be \"world\" or \"screen\", not \"" + mode + "\"");
}

}  // namespace platform

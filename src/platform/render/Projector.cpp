/*
 * Fills the projection values from the settings, with each field's present value as its own
 * fallback.
 */
#include "platform/render/Projector.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Assets.h"
#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(Projector);

void Projector::Configure(const Settings& s) {
  // A null result leaves the present material in place instead of clearing it.
  if (auto m = Assets::FromSetting<Material>(s, "material")) material = std::move(m);
  nearClipPlane = s.Float("nearClipPlane", nearClipPlane);
  farClipPlane = s.Float("farClipPlane", farClipPlane);
  orthographic = s.Bool("orthographic", orthographic);
  orthographicSize = s.Float("orthographicSize", orthographicSize);
  fieldOfView = s.Float("fieldOfView", fieldOfView);
}

}  // namespace platform

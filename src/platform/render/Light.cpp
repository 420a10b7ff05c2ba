/*
 * Reads a light's settings, with the present values as fallbacks.
 */
#include "platform/render/Light.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(Light);

void Light::Configure(const Settings& s) {
  // Names must match exactly, so "point" is reported as a problem. The type then keeps its earlier
  // value, and the remaining settings are still read.
  if (s.Has("lightType")) {
    const std::string t = s.String("lightType");
    if (t == "Directional")
      type = LightType::Directional;
    else if (t == "Point")
      type = LightType::Point;
    else if (t == "Spot")
      type = LightType::Spot;
    else
      s.Problem("lightType", "should be \"Directional\", \"Point\" or \"Spot\"");
  }
  color = s.Colour("color", color);
  intensity = s.Float("intensity", intensity);
  range = s.Float("range", range);
  spotAngle = s.Float("spotAngle", spotAngle);
}

}  // namespace platform

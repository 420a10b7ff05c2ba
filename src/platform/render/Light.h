#pragma once
// A light in the scene (the hunting activity's beacon, the sun over the reef).
//
// Settings: "lightType" ("Directional", "Point" or "Spot"; "Point"), "color" ([1, 1, 1, 1]),
// "intensity" (1), "range" (10), "spotAngle" (30).

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief The shapes of light.
enum class LightType { Directional, Point, Spot };

/// @brief A light: its shape, colour and strength; lights only while enabled.
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;

  void Configure(const Settings& s) override;
};

}  // namespace platform

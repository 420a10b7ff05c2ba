#pragma once
// Casts a material onto what lies below it (the light caustics on the sea floor). The material
// is shared as the asset gives it; the dive site manager swaps in a private copy before it
// changes the brightness.
//
// Settings: "material" (a material asset name), "nearClipPlane" (0.1), "farClipPlane" (100),
// "orthographic" (false), "orthographicSize" (10), "fieldOfView" (60).

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {

/// @brief Projects its material; only while enabled.
class Projector : public Component {
 public:
  std::shared_ptr<Material> material;
  float nearClipPlane = 0.1f;
  float farClipPlane = 100;
  bool orthographic = false;
  float orthographicSize = 10;
  float fieldOfView = 60;

  void Configure(const Settings& s) override;
};

}  // namespace platform

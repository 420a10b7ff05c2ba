#pragma once
// The gaze reticle: where the pointer rests, for the front end to draw. The reticle object
// ("ReticlePointer" in the scenes) also carries a MeshRenderer; whether the reticle shows is
// that renderer's enabled flag, which the session helpers switch while a panel is up.
//
// No settings.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief Reticle data for the front end, refreshed from the pointer after every Update.
class PointerReticle : public Component {
 public:
  /// @brief The pointer rests on something that hears it.
  bool pointing = false;
  /// @brief Where the pointer's ray hit, if it hit anything.
  Vector3 hitPoint;
  /// @brief How far away that was; 0 when the ray hit nothing.
  float hitDistance = 0;

  void LateUpdate() override;
};

}  // namespace platform

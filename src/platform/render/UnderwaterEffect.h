#pragma once
// The underwater camera effect: below the surface the view is tinted towards the water's
// colour and distant things fade into it. The dive site manager sets all three values from the
// site's water colour and strength.
//
// Settings: "muddinessColor" ([0.2497, 0.4411, 0.4411, 1]), "muddinessIntensity" (0.075),
// "transparencyUnderwater" (0.865).

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief How murky the water looks through the camera.
class UnderwaterEffect : public Component {
 public:
  /// @brief The colour the view is tinted towards.
  Color muddinessColor{0.2497f, 0.4411f, 0.4411f, 1};
  /// @brief How strongly the tint is applied, 0 to 1.
  float muddinessIntensity = 0.075f;
  /// @brief How far one sees under water, 0 (nothing) to 1 (clear).
  float transparencyUnderwater = 0.865f;

  void Configure(const Settings& s) override;
};

}  // namespace platform

#pragma once
// The light beacon that shows the student where the next cone snail waits. It is off at the
// start; lit, it stands over the spot at its own height, at full width; switched off, it narrows
// by `turnOffSpeed` a second until it is gone. It counts as on while it narrows, so it is not
// lit again elsewhere before it has gone out.
//
// Settings: "turnOffSpeed" (2 scale units per second; must be above 0 for it ever to go out).

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace HuntingActivity {

/// @brief The beacon over the next hunting spot.
class GuideSpotlight : public platform::Component {
 public:
  float turnOffSpeed = 2;   ///< how fast the beacon narrows, scale units per second
  float startingScale = 1;  ///< its width when lit: its x scale at creation

  /// @brief True from being lit until it has narrowed to nothing.
  [[nodiscard]] bool IsOn() const noexcept { return isOn_; }

  /// @brief Lights the beacon over `position` (x and z; its height stays), at full width.
  /// Nothing when it is already on.
  void TurnOn(platform::Vector3 position);
  /// @brief Lets the beacon narrow and go out. Nothing when it is off or already going out.
  void TurnOff();

  void Configure(const platform::Settings& s) override;
  /// @brief Remembers the full width and switches the beacon off.
  void Awake() override;

 private:
  platform::Routine Narrow();

  bool isOn_ = false;
  bool narrowing_ = false;
};

}  // namespace HuntingActivity

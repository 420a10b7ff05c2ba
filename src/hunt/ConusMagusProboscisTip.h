#pragma once
// The tip of a cone snail's proboscis, a trigger collider that the catch carries out to the fish
// and back. A prey that touches it (its own object or a parent being a ConusMagusPrey) is seized:
// hung under the tip at its very point, so it follows the proboscis as it draws back. The sea
// floor, the spot or the student touching the tip change nothing.
//
// No settings. The tip's object needs a trigger collider, and a rigid body (kinematic) for the
// touches to be told.

#include "platform/core/Component.h"

namespace HuntingActivity {

/// @brief Seizes the prey that touches the snail's proboscis tip.
class ConusMagusProboscisTip : public platform::Component {
 public:
  /// @brief Takes hold of the prey among `other`'s object and its parents, if there is one.
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace HuntingActivity

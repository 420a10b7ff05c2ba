#pragma once
// The fish a cone snail of the hunt preys on; the snail's proboscis seizes it by its own object.
//
// No settings.

#include "hunt/ConusMagusPrey.h"
#include "platform/core/Component.h"

namespace HuntingActivity {

/// @brief A clownfish that a cone snail can catch.
class Clownfish : public platform::Component, public ConusMagusPrey {
 public:
  /// @brief The fish's own transform.
  [[nodiscard]] platform::Transform& transform() const noexcept override {
    return Component::transform();
  }
};

}  // namespace HuntingActivity

#pragma once
// A UI picture: a sprite by name, tinted by a colour. Disabling the component stops it being
// drawn while its object stays shown (the food pyramid switches its level pictures this way).
//
// Settings: "sprite" (""), "color" ([1, 1, 1, 1]).

#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief A picture on a canvas; drawn only while enabled.
class Image : public Component {
 public:
  std::string sprite;
  Color color = Color::white();

  void Configure(const Settings& s) override;
};

}  // namespace platform

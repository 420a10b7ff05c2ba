#pragma once
// A UI text. The text is kept exactly as given: rich-text markup such as "<size=9>LOGOUT</size>"
// or "<i>Producer</i>" is part of the text and left for the front end to draw.
//
// Settings: "text" (""), "fontSize" (14), "color" ([0.2, 0.2, 0.2, 1]).

#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief A line or block of UI text; drawn only while enabled.
class Text : public Component {
 public:
  std::string text;
  int fontSize = 14;
  Color color{0.196f, 0.196f, 0.196f, 1};

  void Configure(const Settings& s) override;
};

}  // namespace platform

#pragma once
// One button of a selector list: a caption, a colour pair chosen by its position, and the
// text it hands back when clicked (a roster member's id, or the message of an invalid code).
//
// Settings: "text" (path of the caption's Text; default the first Text on this object or
// below), "button" (path of the Button; default the one on this object or below).
// The Button's click is bound to "ButtonClick" in the template.

#include <array>
#include <functional>
#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

/// @brief A coloured selector button that answers its click with its click data.
class SelectorButton : public platform::Component {
 public:
  /// @brief Called with `clickInfo` when the button is clicked.
  using Response = std::function<void(const std::string&)>;

  /// @brief Normal colours by position: orange, green, purple, yellow.
  static const std::array<platform::Color, 4> normalColors;
  /// @brief Highlighted colours by position, paler versions of the normal ones.
  static const std::array<platform::Color, 4> highlightedColors;

  platform::Ref<platform::Text> text;      ///< the caption
  platform::Ref<platform::Button> button;  ///< the button
  Response response;                       ///< what a click calls
  std::string clickInfo;                   ///< passed to `response`

  /// @brief Sets the caption, click data and callback, and takes colour pair `color` modulo 4;
  /// the other state colours stay as in the template.
  void SetButton(const std::string& label, const std::string& clickId, int color, Response method);
  /// @brief Runs `response(clickInfo)`; bound to the button's click.
  void ButtonClick();

  /// @brief Reads the caption and button paths.
  void Configure(const platform::Settings& s) override;
  /// @brief Finds the caption and button on this object when no path named them.
  void Awake() override;

 private:
  void FindParts();
};

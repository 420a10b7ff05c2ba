#pragma once
// A button whose caption only appears while the pointer rests on it.
//
// No settings: the caption is the first Text on the button's object or below it.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandler.h"

namespace platform {
class Text;
}

/// @brief Shows a button's caption only while the pointer is over the button.
class ButtonHoverText : public platform::Component, public platform::PointerHandler {
 public:
  platform::Ref<platform::Text> childText;  ///< the caption, found at start

  /// @brief Finds the caption and hides it.
  void Start() override;
  /// @brief Shows the caption.
  void OnPointerEnter() override;
  /// @brief Hides the caption.
  void OnPointerExit() override;

 private:
  void ShowCaption(bool shown);
};

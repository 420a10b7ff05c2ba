#pragma once
// A UI button: clicked through the pointer (or `Click()` in code), tinted by its state for the
// front end. Its caption is a Text on a child object.
//
// Settings: "interactable" (true), "colors": {"normalColor", "highlightedColor",
// "pressedColor", "selectedColor", "disabledColor": [r, g, b, a], "colorMultiplier": 1,
// "fadeDuration": 0.1}, "onClick": [{"target": path, "method": name, "arg": text}].

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace platform {

class Text;

/// @brief The tints of a button's states.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor = Color::FromBytes(245, 245, 245);
  Color pressedColor = Color::FromBytes(200, 200, 200);
  Color selectedColor = Color::FromBytes(245, 245, 245);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

/// @brief A clickable UI element.
class Button : public Component {
 public:
  bool interactable = true;
  ColorBlock colors;
  ActionList onClick;
  /// @brief The pointer is over the button (set by the pointer).
  bool isHighlighted = false;
  /// @brief A select button went down on it and has not gone up yet (set by the pointer).
  bool isPressed = false;

  /// @brief Runs `onClick` when the button is shown, enabled and interactable (its own flag
  /// and every canvas group above it); true when it ran.
  bool Click();
  /// @brief Its own flag and its canvas groups both allow use.
  [[nodiscard]] bool IsInteractable() const;
  /// @brief The tint the front end draws now: disabled, pressed, highlighted or normal, times
  /// the multiplier.
  [[nodiscard]] Color currentColor() const;
  /// @brief The caption: the first Text on the button or its children, hidden ones included.
  [[nodiscard]] Text* label() const;

  void Configure(const Settings& s) override;
};

}  // namespace platform

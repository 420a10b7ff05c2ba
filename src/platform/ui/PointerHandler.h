#pragma once
// What a component implements to hear the pointer on its object (or on a child the pointer
// hits that has no receiver of its own):
//   class ButtonHoverText : public Component, public PointerHandler { ... };
// Only enabled components on shown objects are told.

namespace platform {

/// @brief The pointer events, in the order the pointer sends them on a click frame.
enum class PointerEventType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick };

/// @brief Receives pointer events; mix into a Component.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// @brief The pointer came onto the object.
  virtual void OnPointerEnter() {}
  /// @brief The pointer left the object.
  virtual void OnPointerExit() {}
  /// @brief A select button went down while pointing at the object.
  virtual void OnPointerDown() {}
  /// @brief The select button pressed on the object went up.
  virtual void OnPointerUp() {}
  /// @brief A click: sent right after the pointer-down of the same frame.
  virtual void OnPointerClick() {}
};

}  // namespace platform

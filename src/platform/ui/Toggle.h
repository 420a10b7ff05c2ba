#pragma once
// An on/off UI switch (the "friends only" switch). A click through the pointer flips it when
// it is interactable; a change raises `onValueChanged` and shows or hides its check graphic.
//
// Settings: "isOn" (true), "interactable" (true), "graphic" (path of an object whose Image
// is drawn while on), "onValueChanged": [{"target", "method", "arg"}]; a binding without
// "arg" gets "true" or "false".

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ValueEvent.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Image;

/// @brief A switch with an on/off state.
class Toggle : public Component, public PointerHandler {
 public:
  bool interactable = true;
  /// @brief The check mark, drawn while on (non-owning).
  Ref<Image> graphic;
  ValueEvent<bool> onValueChanged;

  /// @brief Whether the switch is on.
  [[nodiscard]] bool isOn() const noexcept { return isOn_; }
  /// @brief Sets the state; raises `onValueChanged` when it changed.
  void SetIsOn(bool value);
  /// @brief Sets the state without raising anything.
  void SetIsOnWithoutNotify(bool value);
  /// @brief Its own flag and its canvas groups both allow use.
  [[nodiscard]] bool IsInteractable() const;

  void OnPointerClick() override;
  void Configure(const Settings& s) override;

 private:
  void Show();
  bool isOn_ = true;
};

}  // namespace platform

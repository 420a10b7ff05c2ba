/*
 * Flips an on/off state on a pointer click and keeps a check graphic in step with it. Clicks go
 * through SetIsOn, which notifies; Configure sets the state silently.
 */
#include "platform/ui/Toggle.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace platform {

REEFSCOPE_COMPONENT(Toggle);

bool Toggle::IsInteractable() const {
  return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Toggle::Show() {
  // Disables the Image component alone, leaving its object active.
  if (Image* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  Show();
}

void Toggle::SetIsOn(bool value) {
  // Setting the same state again stops here, so listeners hear real changes only.
  if (value == isOn_) return;
  SetIsOnWithoutNotify(value);
  onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Configure(const Settings& s) {
  interactable = s.Bool("interactable", interactable);
  if (s.Has("graphic")) graphic = s.Get<Image>("graphic");
  // Follows the graphic, which must be known to be shown or hidden.
  SetIsOnWithoutNotify(s.Bool("isOn", isOn_));
  ActionList calls;
  s.ReadCalls("onValueChanged", calls);
  onValueChanged.AddPersistent(calls);
}

}  // namespace platform

/*
 * Keeps an on/off state, shows it by enabling or disabling a graphic, and reports changes. Clicks
 * go through SetIsOn, which notifies listeners; loading goes through SetIsOnWithoutNotify, which
 * does not.
 */
#include "platform/Toggle.h"

#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/Settings.h"

namespace platform {

bool Toggle::IsInteractable() const {
  return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Toggle::Show() {
  if (Image* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  Show();
}

void Toggle::SetIsOn(bool value) {
  // Besides sparing listeners a non-change, this ends the recursion when a listener sets the same
  // value again.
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
  // Comes after the graphic is read, because Show applies the state to it.
  SetIsOnWithoutNotify(s.Bool("isOn", isOn_));
  ActionList calls;
  s.ReadCalls("onValueChanged", calls);
  onValueChanged.AddPersistent(calls);
}

}  // namespace platform

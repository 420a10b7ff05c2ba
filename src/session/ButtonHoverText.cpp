#include "session/ButtonHoverText.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT(ButtonHoverText);

void ButtonHoverText::Start() {
  childText = GetComponentInChildren<platform::Text>(true);
  ShowCaption(false);
}

void ButtonHoverText::OnPointerEnter() {
  ShowCaption(true);
}

void ButtonHoverText::OnPointerExit() {
  ShowCaption(false);
}

void ButtonHoverText::ShowCaption(bool shown) {
  platform::Text* caption = childText.get();
  if (!caption) return;
  // A caption on the button's own object is switched off, not hidden: hiding the object would
  // hide the button from the pointer too.
  if (&caption->gameObject() == &gameObject()) {
    caption->SetEnabled(shown);
    return;
  }
  caption->SetEnabled(true);
  caption->gameObject().SetActive(shown);
}

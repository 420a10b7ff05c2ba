/*
 * Decides whether a UI button can be used, which tint it has now and what runs on a click. Click
 * and currentColor both ask IsInteractable, so a canvas group that bars the button stops its calls
 * and also gives it the disabled tint. Configure fills the fields these methods read; a colour or
 * number that is absent or malformed keeps its current value.
 */
#include "platform/ui/Button.h"
#include "platform/core/ComponentRegistry.h"

#include <algorithm>

#include "platform/core/Settings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace platform {

REEFSCOPE_COMPONENT(Button);

bool Button::IsInteractable() const {
  // The button's own flag is tested first, so the groups above are looked up only when it is true.
  return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

bool Button::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

Color Button::currentColor() const {
  Color c = colors.normalColor;
  // The order settles overlapping states: a pressed button under the pointer takes pressedColor,
  // and one that is not interactable takes disabledColor whatever the pointer does.
  if (!IsInteractable())
    c = colors.disabledColor;
  else if (isPressed)
    c = colors.pressedColor;
  else if (isHighlighted)
    c = colors.highlightedColor;
  return c * colors.colorMultiplier;
}

Text* Button::label() const {
  return gameObject().GetComponentInChildren<Text>(true);
}

namespace {

// A state colour inside "colors"; problems are reported against "colors" so the message still
// names the scene file.
Color StateColour(const Settings& s, const Json& block, const char* key, Color def) {
  auto it = block.find(key);
  // An absent key is no problem, so a scene may name only the colours it changes.
  if (it == block.end()) return def;
  const bool ok = it->is_array() && (it->size() == 3 || it->size() == 4) &&
                  std::all_of(it->begin(), it->end(), [](const Json& v) { return v.is_number(); });
  if (!ok) {
    s.Problem("colors", std::string(key) + " should be [r, g, b] or [r, g, b, a]");
    return def;
  }
  // Three numbers mean opaque: [1, 0.5, 0] gets alpha 1. The numbers are passed on as given, not
  // scaled down from bytes.
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
          it->size() == 4 ? (*it)[3].get<float>() : 1.0f};
}

float StateNumber(const Settings& s, const Json& block, const char* key, float def) {
  auto it = block.find(key);
  if (it == block.end()) return def;
  if (!it->is_number()) {
    s.Problem("colors", std::string(key) + " should be a number");
    return def;
  }
  return it->get<float>();
}

}  // namespace

void Button::Configure(const Settings& s) {
  interactable = s.Bool("interactable", interactable);
  if (s.Has("colors")) {
    const Json& block = s.json()["colors"];
    if (!block.is_object()) {
      s.Problem("colors", "should be an object of state colours");
    } else {
      colors.normalColor = StateColour(s, block, "normalColor", colors.normalColor);
      colors.highlightedColor = StateColour(s, block, "highlightedColor", colors.highlightedColor);
      colors.pressedColor = StateColour(s, block, "pressedColor", colors.pressedColor);
      colors.selectedColor = StateColour(s, block, "selectedColor", colors.selectedColor);
      colors.disabledColor = StateColour(s, block, "disabledColor", colors.disabledColor);
      colors.colorMultiplier = StateNumber(s, block, "colorMultiplier", colors.colorMultiplier);
      colors.fadeDuration = StateNumber(s, block, "fadeDuration", colors.fadeDuration);
    }
  }
  // Read outside the colours branch, so a malformed "colors" does not cost the button its calls.
  s.ReadCalls("onClick", onClick);
}

}  // namespace platform

#include "session/SelectorButton.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT(SelectorButton);
REEFSCOPE_HANDLER(SelectorButton, ButtonClick);

using platform::Color;

const std::array<Color, 4> SelectorButton::normalColors = {
    Color{0.96862745f, 0.3764706f, 0.14509805f, 1}, Color{0.5137255f, 0.7490196f, 0.20392157f, 1},
    Color{0.6666667f, 0.49803922f, 0.8039216f, 1}, Color{0.9490196f, 0.65882355f, 0.0f, 1}};

const std::array<Color, 4> SelectorButton::highlightedColors = {
    Color{1.0f, 0.5568628f, 0.2901961f, 1}, Color{0.7607843f, 0.85882354f, 0.6313726f, 1},
    Color{0.827451f, 0.7529412f, 0.8901961f, 1}, Color{0.9490196f, 0.7647059f, 0.42352942f, 1}};

void SelectorButton::Configure(const platform::Settings& s) {
  if (s.Has("text")) text = s.Get<platform::Text>("text");
  if (s.Has("button")) button = s.Get<platform::Button>("button");
}

void SelectorButton::Awake() {
  FindParts();
}

void SelectorButton::FindParts() {
  if (!button) button = GetComponentInChildren<platform::Button>(true);
  if (!text) text = GetComponentInChildren<platform::Text>(true);
}

void SelectorButton::SetButton(const std::string& label, const std::string& clickId, int color,
                               Response method) {
  // The list may be filled while hidden, before this button has woken.
  FindParts();
  if (platform::Text* caption = text.get()) caption->text = label;
  clickInfo = clickId;
  response = std::move(method);
  // Members are coloured by position, so the list may be longer than the palette (or a
  // caller may count down); wrap into it either way.
  const size_t i = static_cast<size_t>(((color % 4) + 4) % 4);
  if (platform::Button* b = button.get()) {
    b->colors.normalColor = normalColors[i];
    b->colors.highlightedColor = highlightedColors[i];
  }
}

void SelectorButton::ButtonClick() {
  // Copied first: the callback may clear the selector and this button with it.
  const Response call = response;
  const std::string info = clickInfo;
  if (call) call(info);
}

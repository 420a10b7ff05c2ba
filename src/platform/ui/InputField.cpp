/*
 * Keeps an editable text within its character limit and mirrors it into a Text component. Typing
 * and backspace both build a whole new string and pass it through SetText, which cuts it, redraws
 * it and raises the change event. Configure takes the silent path instead, so loading a scene
 * raises nothing.
 */
#include "platform/ui/InputField.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"
#include "platform/ui/Text.h"

namespace platform {

REEFSCOPE_COMPONENT(InputField);
namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string InputField::Limited(const std::string& value) const {
  if (characterLimit <= 0) return value;
  // Count characters, not bytes, so a name with accents is not cut inside a letter.
  int chars = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (IsContinuation(value[i])) continue;
    // Reached on the first byte of the character past the limit: with limit 2, "éab" (four bytes)
    // is cut at byte 3 to "éa".
    if (chars == characterLimit) return value.substr(0, i);
    ++chars;
  }
  return value;
}

void InputField::Show() {
  Text* t = textComponent.get();
  if (!t) return;
  if (contentType == ContentType::Standard) {
    t->text = text_;
    return;
  }
  std::string stars;
  for (const char c : text_)
    if (!IsContinuation(c)) stars += '*';
  t->text = stars;
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Limited(value);
  Show();
}

void InputField::SetText(const std::string& value) {
  const std::string before = text_;
  SetTextWithoutNotify(value);
  // Compared after cutting, so typing into a full field raises nothing.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::Append(const std::string& typed) {
  if (interactable) SetText(text_ + typed);
}

void InputField::Backspace() {
  if (!interactable || text_.empty()) return;
  // Steps back over continuation bytes to the character's first byte; a two-byte "é" goes whole.
  size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(text_[end])) --end;
  SetText(text_.substr(0, end));
}

void InputField::EndEdit() {
  onEndEdit.Invoke(text_);
}

void InputField::Configure(const Settings& s) {
  characterLimit = s.Int("characterLimit", characterLimit);
  interactable = s.Bool("interactable", interactable);
  if (s.Has("textComponent")) textComponent = s.Get<Text>("textComponent");
  const std::string type = s.String("contentType", "Standard");
  if (type == "Password")
    contentType = ContentType::Password;
  else if (type != "Standard")
    s.Problem("contentType", "should be \"Standard\" or \"Password\"");
  // Comes after the limit, the Text and the content type, since cutting and showing use all three.
  SetTextWithoutNotify(s.String("text", text_));
  ActionList calls;
  s.ReadCalls("onValueChanged", calls);
  onValueChanged.AddPersistent(calls);
  ActionList ends;
  s.ReadCalls("onEndEdit", ends);
  onEndEdit.AddPersistent(ends);
}

}  // namespace platform

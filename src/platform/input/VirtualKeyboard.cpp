/*
 * Keeps the keyboard in use in one static slot and implements the keyboard that is driven by
 * calls. Current fills an empty slot, while Install and the engine's reset hook destroy what was
 * there without calling Close, so a reference from Current must not be kept across either.
 */
#include "platform/input/VirtualKeyboard.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/InputField.h"

namespace platform {
namespace {

std::unique_ptr<VirtualKeyboard>& Slot() {
  static std::unique_ptr<VirtualKeyboard> keyboard;
  return keyboard;
}
[[maybe_unused]] const bool kReset = Engine::AddResetHook([] { Slot().reset(); });

}  // namespace

VirtualKeyboard& VirtualKeyboard::Current() {
  if (!Slot()) Slot() = std::make_unique<ScriptedKeyboard>();
  return *Slot();
}

void VirtualKeyboard::Install(std::unique_ptr<VirtualKeyboard> keyboard) {
  Slot() = std::move(keyboard);
}

ScriptedKeyboard* ScriptedKeyboard::Active() {
  return dynamic_cast<ScriptedKeyboard*>(&Current());
}

void ScriptedKeyboard::Open(SceneObject* canvas, InputField* input, KeyboardLayout layout,
                            Callbacks callbacks) {
  open_ = true;
  layout_ = layout;
  canvas_ = canvas;
  input_ = input;
  callbacks_ = std::move(callbacks);
}

void ScriptedKeyboard::Close() {
  if (!open_) return;
  // Cleared before the callback, so a Close from inside the handler returns at once and a
  // reopening is not undone.
  open_ = false;
  // Copy first: the opener may reopen the keyboard from its close handler.
  auto onClose = callbacks_.onClose;
  if (onClose) onClose();
}

void ScriptedKeyboard::PressKey(const std::string& key) {
  if (!open_) return;
  // Copies: a handler may close or reopen the keyboard.
  const Callbacks cb = callbacks_;
  // Enter never edits the text; it only reaches the opener through onSendKey, as does each key
  // when there is no field.
  if (key != kEnter) {
    if (InputField* field = input_.get()) {
      if (key == kBackspace)
        field->Backspace();
      else
        field->Append(key);
      if (cb.onTextUpdate) cb.onTextUpdate(field->text());
    }
  }
  if (cb.onSendKey) cb.onSendKey(key);
}

}  // namespace platform

#pragma once
// A text input (the class-code box). Typing, or setting the text in code, keeps the text within
// the character limit and raises `onValueChanged`; finishing the edit raises `onEndEdit`.
//
// Settings: "text" (""), "characterLimit" (0: no limit), "interactable" (true),
// "textComponent" (path of an object with the Text that shows the field's text), "contentType"
// ("Standard", or "Password": the Text shows one "*" per character, for codes),
// "onValueChanged", "onEndEdit": [{"target", "method", "arg"}]; a binding without "arg" gets
// the field's text.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ValueEvent.h"

namespace platform {

class Text;

/// @brief An editable line of text.
class InputField : public Component {
 public:
  /// @brief How the field shows its text.
  enum class ContentType { Standard, Password };
  /// @brief Password fields show one "*" per character instead of their text.
  ContentType contentType = ContentType::Standard;
  /// @brief Most characters (not bytes) the text may hold; 0 for no limit.
  int characterLimit = 0;
  bool interactable = true;
  /// @brief The Text that shows the field's contents, kept in step with it (non-owning).
  Ref<Text> textComponent;
  ValueEvent<std::string> onValueChanged;
  ValueEvent<std::string> onEndEdit;

  /// @brief The text now.
  [[nodiscard]] const std::string& text() const noexcept { return text_; }
  /// @brief Sets the text (cut to the limit); raises `onValueChanged` when it changed.
  void SetText(const std::string& value);
  /// @brief Sets the text (cut to the limit) without raising anything.
  void SetTextWithoutNotify(const std::string& value);
  /// @brief Adds typed text at the end, as far as the limit allows.
  void Append(const std::string& typed);
  /// @brief Removes the last character, as the backspace key does.
  void Backspace();
  /// @brief Finishes the edit: raises `onEndEdit` with the text.
  void EndEdit();

  void Configure(const Settings& s) override;

 private:
  [[nodiscard]] std::string Limited(const std::string& value) const;
  void Show();
  std::string text_;
};

}  // namespace platform

#pragma once
// The in-world keyboard: opened on a canvas, typing into an input field, in a layout. It tells
// its opener about every key sent, every change of the text, and its closing. The headless
// build uses the scripted keyboard, whose keys a front end, a test or the autopilot press.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace platform {

class InputField;
class SceneObject;

/// @brief Which keys the keyboard shows.
enum class KeyboardLayout { Alphanumeric, Numeric, Symbols };

/// @brief The in-world keyboard's interface.
class VirtualKeyboard {
 public:
  /// @brief Text of the key that finishes the entry.
  static constexpr const char* kEnter = "ENTER";
  /// @brief Text of the backspace key: the character with code 8.
  static constexpr const char* kBackspace = "\b";

  struct Callbacks {
    std::function<void(const std::string& key)> onSendKey;
    std::function<void(const std::string& text)> onTextUpdate;
    std::function<void()> onClose;
  };

  virtual ~VirtualKeyboard() = default;
  /// @brief Opens the keyboard on `canvas`, typing into `input` (either may be null).
  virtual void Open(SceneObject* canvas, InputField* input, KeyboardLayout layout,
                    Callbacks callbacks) = 0;
  /// @brief Closes the keyboard and tells the opener.
  virtual void Close() = 0;
  [[nodiscard]] virtual bool IsOpen() const = 0;

  /// @brief The keyboard in use; a scripted one unless a front end installed another.
  [[nodiscard]] static VirtualKeyboard& Current();
  static void Install(std::unique_ptr<VirtualKeyboard> keyboard);
};

/// @brief A keyboard whose keys are pressed in code, one call per key.
class ScriptedKeyboard : public VirtualKeyboard {
 public:
  void Open(SceneObject* canvas, InputField* input, KeyboardLayout layout,
            Callbacks callbacks) override;
  void Close() override;
  [[nodiscard]] bool IsOpen() const override { return open_; }

  /// @brief Presses one key: a character, `kEnter` or `kBackspace`. Ignored while closed.
  void PressKey(const std::string& key);
  [[nodiscard]] KeyboardLayout layout() const noexcept { return layout_; }
  /// @brief The canvas it was opened on, or null.
  [[nodiscard]] SceneObject* canvas() const noexcept { return canvas_.get(); }
  /// @brief The scripted keyboard when it is the one in use, else null.
  [[nodiscard]] static ScriptedKeyboard* Active();

 private:
  bool open_ = false;
  KeyboardLayout layout_ = KeyboardLayout::Alphanumeric;
  Ref<SceneObject> canvas_;
  Ref<InputField> input_;
  Callbacks callbacks_;
};

}  // namespace platform

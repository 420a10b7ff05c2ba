#pragma once
// The player's buttons and keys as the game reads them: held, went down this frame, went up
// this frame. Front ends, tests and the autopilot drive the held state between frames; the
// engine turns it into this frame's edges when the frame begins. A press and a release that
// both arrive between two frames still give one frame of "down" and one frame of "up".

#include <string_view>

#include "platform/base/Math.h"

namespace platform {

/// @brief Keyboard keys the game and its front ends use.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 256,
  DownArrow,
  RightArrow,
  LeftArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  KeyCount  ///< not a key: the size of the key table
};

/// @brief Input state for this frame. Static; every engine starts with nothing held.
class Input {
 public:
  /// @brief Mouse buttons 0 (primary), 1 and 2.
  static constexpr int kMouseButtons = 3;

  /// @brief True on the frame the mouse button went down.
  [[nodiscard]] static bool GetMouseButtonDown(int button) noexcept;
  /// @brief True on every frame the mouse button is held, the down frame included.
  [[nodiscard]] static bool GetMouseButton(int button) noexcept;
  /// @brief True on the frame the mouse button went up.
  [[nodiscard]] static bool GetMouseButtonUp(int button) noexcept;

  /// @brief Named buttons of the input configuration ("XRI_Left_Trigger"); unknown names read
  /// as never pressed.
  [[nodiscard]] static bool GetButtonDown(std::string_view name) noexcept;
  /// @brief True on every frame the named button is held.
  [[nodiscard]] static bool GetButton(std::string_view name) noexcept;
  /// @brief True on the frame the named button went up.
  [[nodiscard]] static bool GetButtonUp(std::string_view name) noexcept;

  /// @brief True on the frame the key went down.
  [[nodiscard]] static bool GetKeyDown(KeyCode key) noexcept;
  /// @brief True on every frame the key is held.
  [[nodiscard]] static bool GetKey(KeyCode key) noexcept;
  /// @brief True on the frame the key went up.
  [[nodiscard]] static bool GetKeyUp(KeyCode key) noexcept;

  /// @brief The mouse position in screen pixels, origin bottom left.
  [[nodiscard]] static Vector2 mousePosition() noexcept;

  // Driver side: front ends, tests and the autopilot. Changes are queued and take effect when
  // the next frame begins.
  /// @brief Holds or releases a mouse button (0 to 2; others are ignored).
  static void SetMouseButton(int button, bool held);
  /// @brief Holds or releases a named button.
  static void SetButton(std::string_view name, bool held);
  /// @brief Holds or releases a key.
  static void SetKey(KeyCode key, bool held);
  /// @brief Moves the mouse; read at once.
  static void SetMousePosition(Vector2 screen) noexcept;

  /// @brief Nothing held, nothing queued (as every new engine starts).
  static void Reset();

 private:
  friend class InputSystem;
  // Turns the queued changes into this frame's edges.
  static void BeginFrame() noexcept;
};

}  // namespace platform

#pragma once
// One "select" state per frame for every device the game runs on: the mouse, the standalone
// headset's triggers and the phone headset's button all count as the same click.

namespace Tidemark {

/// @brief The shared select-button state: down, up, and holding after a short press.
class InputHelper {
 public:
  /// @brief How long a press lasts, in seconds, before it counts as holding.
  static constexpr float clickTimeSpan = 0.3f;

  /// @brief Reads this frame's select buttons into the three flags. Call once per frame.
  static void CheckInputs();
  /// @brief Back to "nothing pressed"; the activity controllers call it when they start.
  static void Reset();

  /// @brief No select button is down (kept from the release until the next press).
  [[nodiscard]] static bool IsButtonUp() noexcept { return isButtonUp; }
  /// @brief A select button is down, from the press through every frame it is held.
  [[nodiscard]] static bool IsButtonDown() noexcept { return isButtonDown; }
  /// @brief A select button has been held for longer than `clickTimeSpan`, this frame.
  [[nodiscard]] static bool IsHoldingDown() noexcept { return isHoldingDown; }

  /// @brief Game-clock time of the last press.
  [[nodiscard]] static float ClickStartTime() noexcept { return clickStartTime; }

 private:
  static bool isButtonUp;
  static bool isButtonDown;
  static bool isHoldingDown;
  static float clickStartTime;
};

}  // namespace Tidemark

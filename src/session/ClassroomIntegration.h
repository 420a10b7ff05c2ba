#pragma once
// The class-wide key of the encrypted preference store that keeps the player's record and the
// sign-in codes. It is a deployment setting, so each classroom install can hold its own.

#include <string>

/// @brief Holder of the encrypted preference store's key.
class ClassroomIntegration {
 public:
  /// @brief The 32-character hexadecimal key, read from the setting "classroom.key".
  [[nodiscard]] static std::string Key();

  /// @brief The setting the key is read from.
  static constexpr const char* KEY_SETTING = "classroom.key";
};

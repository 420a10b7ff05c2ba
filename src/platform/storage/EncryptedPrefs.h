#pragma once
// Texts kept in the preference store under a class-wide key, so that a player's record and
// sign-in codes are not readable from the file. The stored form is fixed: records written by
// earlier versions of the game must stay readable.
//   stored name:  "ENC-" + Base64(AES-256-ECB-PKCS7(name))
//   stored value: "2"    + Base64(AES-256-ECB-PKCS7(value))
// The cipher key is the 32 key characters taken as bytes.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// @brief Encrypted texts on top of `Prefs` (main thread).
class EncryptedPrefs {
 public:
  /// @brief Sets the cipher key; a key that is not 32 ASCII characters is refused (false) and
  /// the previous key stays in force.
  static bool SetKey(std::string_view key);
  /// @brief Forgets the key; reads then give their defaults and writes are refused.
  static void ClearKey();
  /// @brief Stores `value` encrypted under the encrypted `name`; false (logged) without a key.
  static bool SetString(std::string_view name, std::string_view value);
  /// @brief The decrypted text under `name`; `defaultValue` when nothing is stored, the stored
  /// value is empty, it cannot be decrypted, or no key is set.
  [[nodiscard]] static std::string GetString(std::string_view name,
                                             std::string_view defaultValue = {});
  /// @brief True when an entry exists for `name` under the current key.
  [[nodiscard]] static bool HasKey(std::string_view name);
  /// @brief Removes the entry for `name` under the current key, if any.
  static void DeleteKey(std::string_view name);

  /// @brief Base64 of `text` encrypted under the current key; empty without a key.
  [[nodiscard]] static std::string EncryptText(std::string_view text);
  /// @brief `base64` decrypted under the current key; nothing when it is not a valid cipher text
  /// for this key (bad Base64, bad length, bad padding) or no key is set.
  [[nodiscard]] static std::optional<std::string> DecryptText(std::string_view base64);
};

}  // namespace platform

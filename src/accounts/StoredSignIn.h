#pragma once
// The sign-in the device remembers between runs, in the encrypted store: the code it signed in
// with and which client it belongs to. The class-code client and the Google client share these
// two entries, and the main menu reads them back, so each takes only a sign-in of its own kind.

#include <string>

namespace StoredSignIn {

/// @brief The entry holding the code of the last sign-in.
inline constexpr const char* CODE_KEY = "code";
/// @brief The entry naming the client that code belongs to.
inline constexpr const char* LOGIN_TYPE_KEY = "login_type";
/// @brief The login type of a class-code sign-in.
inline constexpr const char* CLASS_CODE = "tidemark";
/// @brief The login type of a Google sign-in.
inline constexpr const char* GOOGLE = "google";

/// @brief The stored code when the stored sign-in is of `loginType`, else empty. The store's key
/// must be set.
[[nodiscard]] std::string CodeOf(const char* loginType);
/// @brief Sets the store's key, stores `code` as the sign-in of `loginType`, and saves.
void Remember(const std::string& code, const char* loginType);

}  // namespace StoredSignIn

/*
 * Keeps a sign-in as a pair of encrypted entries, a code and its login type, and hands the code
 * back only when the type stored beside it matches.
 */
#include "accounts/StoredSignIn.h"

#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "session/ClassroomIntegration.h"

namespace StoredSignIn {

std::string CodeOf(const char* loginType) {
  std::string code = platform::EncryptedPrefs::GetString(CODE_KEY);
  if (code.empty() || platform::EncryptedPrefs::GetString(LOGIN_TYPE_KEY) != loginType) return {};
  return code;
}

void Remember(const std::string& code, const char* loginType) {
  // The key comes before both writes, since they go through the keyed store.
  platform::EncryptedPrefs::SetKey(ClassroomIntegration::Key());
  platform::EncryptedPrefs::SetString(CODE_KEY, code);
  platform::EncryptedPrefs::SetString(LOGIN_TYPE_KEY, loginType);
  platform::Prefs::Save();
}

}  // namespace StoredSignIn

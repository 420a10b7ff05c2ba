#pragma once
// Teacher accounts (a name and a passphrase kept as a salted slow hash), which classes each may
// see, and the signed-in sessions of the teacher page, kept in SQLite.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Database.h"

namespace server {

/// @brief One teacher account.
struct AccountInfo {
  int64_t id = 0;
  std::string name;
};

/// @brief One signed-in session of the teacher page.
struct SessionInfo {
  int64_t id = 0;
  std::optional<int64_t> accountId;  ///< none: signed in with the set-up token
  std::string accountName;           ///< empty for the set-up token
  int64_t createdTicks = 0;
  int64_t seenTicks = 0;
  std::string agent;  ///< the browser's own description of itself, as it sent it
};

/// @brief Accounts, class access and sessions. Non-owning user of `Database`; every operation
/// takes the database's lock itself, so it is safe from any thread.
class TeacherAccounts {
 public:
  /// @brief Works on `db`; passphrases are hashed with `iterations` rounds of PBKDF2.
  TeacherAccounts(Database& db, int iterations) : db_(db), iterations_(iterations) {}

  /// @brief Creates the tables when they are absent (after the roster tables).
  bool CreateSchema(std::string* error);

  /// @brief Adds an account; its id, or none with `error` (name taken, passphrase too short).
  std::optional<int64_t> AddAccount(std::string_view name, std::string_view passphrase,
                                    std::string* error);
  /// @brief Removes an account with its sessions and class access.
  bool RemoveAccount(int64_t accountId);
  /// @brief Every account, by name.
  [[nodiscard]] std::vector<AccountInfo> Accounts();
  /// @brief The account named `name` (letter case ignored).
  [[nodiscard]] std::optional<AccountInfo> FindAccount(std::string_view name);
  /// @brief The account whose name and passphrase these are; as slow for an unknown name as for
  /// a known one, so the time taken tells nothing.
  [[nodiscard]] std::optional<AccountInfo> CheckPassphrase(std::string_view name,
                                                           std::string_view passphrase);

  /// @brief Lets the account see and change the class.
  bool GiveClass(int64_t classId, int64_t accountId);
  /// @brief Takes the class away from the account.
  bool TakeClass(int64_t classId, int64_t accountId);
  /// @brief Whether the account may see the class.
  [[nodiscard]] bool MayTeach(int64_t accountId, int64_t classId);
  /// @brief The accounts that may see the class, by name.
  [[nodiscard]] std::vector<AccountInfo> TeachersOf(int64_t classId);

  /// @brief Opens a session and returns its secret (the cookie's value), kept only as a hash.
  std::optional<std::string> OpenSession(std::optional<int64_t> accountId, std::string_view agent,
                                         int64_t nowTicks);
  /// @brief The live session whose secret this is; expired sessions are removed on the way.
  [[nodiscard]] std::optional<SessionInfo> FindSession(std::string_view secret, int64_t nowTicks);
  /// @brief The sessions of the account (none: those of the set-up token), newest first.
  [[nodiscard]] std::vector<SessionInfo> SessionsOf(std::optional<int64_t> accountId);
  /// @brief Ends session `sessionId` if it belongs to `accountId` (none: the set-up token).
  bool EndSession(int64_t sessionId, std::optional<int64_t> accountId);
  /// @brief Ends every session opened with the set-up token (it was replaced).
  bool EndTokenSessions();
  /// @brief Keeps a one-time notice for the session's next page.
  void SetNotice(int64_t sessionId, std::string_view notice);
  /// @brief The session's notice, removed as it is read.
  [[nodiscard]] std::string TakeNotice(int64_t sessionId);

 private:
  Database& db_;
  int iterations_;
};

}  // namespace server

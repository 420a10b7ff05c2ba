#pragma once
// Who is looking at the teacher page. Teachers sign in with their name and passphrase; the
// set-up token (made at first start, kept only as a salted hash) signs in the person setting
// the services up, who sees every class and makes the teacher accounts. A sign-in opens a
// session whose secret travels in an HttpOnly cookie; scripts may present the token itself as
// "Authorization: Bearer <token>".

#include <httplib.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/ClassroomStore.h"
#include "server/TeacherAccounts.h"

namespace server {

/// @brief The signed-in person a request comes from.
struct Viewer {
  std::optional<int64_t> accountId;  ///< none: the set-up token (sees every class)
  std::string name;                  ///< the teacher's name; empty for the set-up token
  std::optional<int64_t> sessionId;  ///< none for a request that presented the token itself
  std::string guard;                 ///< what this session's forms carry; empty without one
  /// @brief Whether this is the set-up token rather than a teacher.
  [[nodiscard]] bool IsSetUp() const noexcept { return !accountId; }
};

/// @brief Checks tokens, passphrases and sessions. Non-owning: the stores must outlive it.
class TeacherAuth {
 public:
  /// @brief Name of the cookie that carries the session's secret.
  static constexpr std::string_view kCookieName = "reefscope_session";

  /// @brief Keeps the token's hash in `store`, sessions in `accounts`.
  TeacherAuth(ClassroomStore& store, TeacherAccounts& accounts)
      : store_(store), accounts_(accounts) {}

  /// @brief Makes a token at first start (kept for `NewToken`); later starts keep the stored one.
  bool Load(std::string* error);
  /// @brief Replaces the token with a new one and returns it; the old one, and the sessions it
  /// opened, stop working at once, also in a server already running on the same database.
  std::optional<std::string> Reset(std::string* error);
  /// @brief The token made by `Load` or `Reset` in this run; empty when it was made earlier.
  [[nodiscard]] std::string NewToken() const;
  /// @brief Whether `token` is the token in force (the stored one; constant-time comparison).
  [[nodiscard]] bool Verify(std::string_view token) const;

  /// @brief The person the request comes from, if signed in.
  [[nodiscard]] std::optional<Viewer> Identify(const httplib::Request& request) const;
  /// @brief Opens a session for the holder of the token; its secret, or none.
  [[nodiscard]] std::optional<std::string> SignInWithToken(std::string_view token,
                                                           std::string_view agent);
  /// @brief Opens a session for the teacher; its secret, or none.
  [[nodiscard]] std::optional<std::string> SignInWithPassphrase(std::string_view name,
                                                                std::string_view passphrase,
                                                                std::string_view agent);
  /// @brief Whether `viewer` may see and change class `classId`.
  [[nodiscard]] bool MaySee(const Viewer& viewer, int64_t classId) const;
  /// @brief The value a session's forms carry to show they came from the page itself.
  [[nodiscard]] static std::string FormGuard(std::string_view secret);
  /// @brief The Set-Cookie value that keeps `secret` in the browser (empty: removes it).
  [[nodiscard]] static std::string SessionCookie(std::string_view secret);

 private:
  bool Store(const std::string& token, std::string* error);

  ClassroomStore& store_;
  TeacherAccounts& accounts_;
  mutable std::mutex mutex_;
  std::string newToken_;
};

}  // namespace server

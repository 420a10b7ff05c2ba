#pragma once
// The teacher token: made at first start and shown once, kept only as a salted SHA-256 hash,
// presented as a cookie (set by the login form) or as "Authorization: Bearer <token>".

#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/ClassroomStore.h"

namespace server {

/// @brief Checks teacher tokens against the stored hash. Non-owning: the store must outlive it.
class TeacherAuth {
 public:
  /// @brief Name of the cookie that carries the token in the browser.
  static constexpr std::string_view kCookieName = "reefscope_teacher";

  /// @brief Keeps the hash in `store`, which must outlive the object.
  explicit TeacherAuth(ClassroomStore& store) : store_(store) {}

  /// @brief Reads the stored hash; when there is none (first start), makes a token, stores its
  /// hash and keeps the token for `NewToken`.
  bool Load(std::string* error);
  /// @brief Replaces the token with a new one and returns it; the old one stops working.
  std::optional<std::string> Reset(std::string* error);
  /// @brief The token made by `Load` or `Reset` in this run; empty when it was made earlier.
  [[nodiscard]] std::string NewToken() const;
  /// @brief Whether `token` is the teacher token (constant-time comparison of the hashes).
  [[nodiscard]] bool Verify(std::string_view token) const;
  /// @brief The value the teacher page's forms carry to show they came from the page itself.
  [[nodiscard]] static std::string FormGuard(std::string_view token);
  /// @brief The token a request presents: its Bearer header, else its cookie; empty if none.
  [[nodiscard]] static std::string PresentedToken(const httplib::Request& request);
  /// @brief Whether the request presents its token in the Authorization header.
  [[nodiscard]] static bool UsesBearer(const httplib::Request& request);

 private:
  bool Store(const std::string& token, std::string* error);

  ClassroomStore& store_;
  mutable std::mutex mutex_;
  std::string salt_;
  std::string hash_;
  std::string newToken_;
};

}  // namespace server

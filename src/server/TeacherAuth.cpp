/*
 * Turns a request's credentials into a Viewer and manages the set-up token behind the widest one.
 * A token is made at random, salted and hashed into the store's settings, and later checked by
 * hashing the offered text the same way. Signing in by token or passphrase yields a session secret
 * that goes into a cookie; Identify reads that cookie back, or accepts the token itself as a
 * bearer header. Load has to succeed before a token can verify on a new database. The mutex covers
 * just the in-memory copy of a newly made token, since everything else is read from the stores on
 * each call.
 */
#include "server/TeacherAuth.h"

#include "server/Crypto.h"
#include "server/Text.h"
#include "server/Ticks.h"

namespace server {
namespace {

constexpr std::string_view kSaltKey = "teacher_token_salt";
constexpr std::string_view kHashKey = "teacher_token_hash";
constexpr size_t kTokenBytes = 16;

// Store and Verify must build this text identically: salt "ab" and token "cd" are hashed as
// "ab:cd". Changing the form makes the stored hash unmatchable until the token is reset.
std::string HashOf(std::string_view salt, std::string_view token) {
  return Sha256Hex(std::string(salt) + ":" + std::string(token));
}

// Walks the header one semicolon at a time and returns the first cookie with this exact name, or
// an empty string. From "a=1; s=x=y", asking for "s" gives "x=y", because just the first equals
// sign separates name from value. The views point into the local header string, so the result is
// copied out.
std::string Cookie(const httplib::Request& request, std::string_view name) {
  std::string header = request.get_header_value("Cookie");
  std::string_view cookies = header;
  while (!cookies.empty()) {
    size_t semicolon = cookies.find(';');
    std::string_view cookie = TrimBlanks(cookies.substr(0, semicolon));
    cookies = semicolon == std::string_view::npos ? "" : cookies.substr(semicolon + 1);
    size_t equals = cookie.find('=');
    if (equals != std::string_view::npos && cookie.substr(0, equals) == name) {
      return std::string(cookie.substr(equals + 1));
    }
  }
  return {};
}

}  // namespace

bool TeacherAuth::Load(std::string* error) {
  std::optional<std::string> hash = store_.Setting(kHashKey);
  // An empty stored hash counts as no token, here and in Verify, so a new one is made.
  if (hash && !hash->empty()) return true;
  return Reset(error).has_value();
}

std::optional<std::string> TeacherAuth::Reset(std::string* error) {
  std::optional<std::string> token = RandomHex(kTokenBytes);
  if (!token) {
    if (error) *error = "the system's random source failed; no teacher token was made";
    return std::nullopt;
  }
  // The new hash is in place before the old token's sessions are ended; if storing fails, those
  // sessions are left alone and no token is returned.
  if (!Store(*token, error)) return std::nullopt;
  accounts_.EndTokenSessions();
  return token;
}

bool TeacherAuth::Store(const std::string& token, std::string* error) {
  // Each token gets a fresh salt, so the stored salt and hash belong together as a pair.
  std::optional<std::string> salt = RandomHex(kTokenBytes);
  if (!salt) {
    if (error) *error = "the system's random source failed; no teacher token was made";
    return false;
  }
  if (!store_.SetSetting(kSaltKey, *salt) || !store_.SetSetting(kHashKey, HashOf(*salt, token))) {
    if (error) *error = "cannot store the teacher token's hash";
    return false;
  }
  // Reached after both settings were written, so NewToken does not report a token that failed to
  // be stored.
  std::lock_guard lock(mutex_);
  newToken_ = token;
  return true;
}

std::string TeacherAuth::NewToken() const {
  std::lock_guard lock(mutex_);
  return newToken_;
}

bool TeacherAuth::Verify(std::string_view token) const {
  // Oversized input is turned away before any database read or hashing; 256 characters still pass,
  // 257 do not.
  if (token.empty() || token.size() > 256) return false;
  // Read each time: `--new-token` run beside a serving process replaces it in the database.
  std::optional<std::string> salt = store_.Setting(kSaltKey);
  std::optional<std::string> hash = store_.Setting(kHashKey);
  if (!salt || !hash || hash->empty()) return false;
  return ConstantTimeEquals(HashOf(*salt, token), *hash);
}

std::optional<Viewer> TeacherAuth::Identify(const httplib::Request& request) const {
  std::string authorization = request.get_header_value("Authorization");
  if (authorization.rfind("Bearer ", 0) == 0) {
    // A wrong bearer token ends the matter: the cookie is not tried as a fallback. The 7 skips
    // "Bearer " with its space.
    if (!Verify(TrimBlanks(std::string_view(authorization).substr(7)))) return std::nullopt;
    return Viewer{};  // a script holding the token: no session, no form guard needed
  }
  std::string secret = Cookie(request, kCookieName);
  if (secret.empty()) return std::nullopt;
  std::optional<SessionInfo> session = accounts_.FindSession(secret, NowTicks());
  if (!session) return std::nullopt;
  Viewer viewer;
  viewer.accountId = session->accountId;
  viewer.name = session->accountName;
  viewer.sessionId = session->id;
  // The guard is derived again from the secret on each request, so it needs no storage and stays
  // the same for the whole session.
  viewer.guard = FormGuard(secret);
  return viewer;
}

std::optional<std::string> TeacherAuth::SignInWithToken(std::string_view token,
                                                        std::string_view agent) {
  if (!Verify(token)) return std::nullopt;
  // No account id marks the session as the set-up token's, which Identify later turns into a
  // viewer for whom IsSetUp holds.
  return accounts_.OpenSession(std::nullopt, agent, NowTicks());
}

std::optional<std::string> TeacherAuth::SignInWithPassphrase(std::string_view name,
                                                             std::string_view passphrase,
                                                             std::string_view agent) {
  std::optional<AccountInfo> account = accounts_.CheckPassphrase(name, passphrase);
  if (!account) return std::nullopt;
  return accounts_.OpenSession(account->id, agent, NowTicks());
}

bool TeacherAuth::MaySee(const Viewer& viewer, int64_t classId) const {
  // The order matters: accountId is dereferenced only once IsSetUp has shown that it is present.
  return viewer.IsSetUp() || accounts_.MayTeach(*viewer.accountId, classId);
}

std::string TeacherAuth::FormGuard(std::string_view secret) {
  // The secret is the HMAC key, so a form can carry the result without revealing the cookie's
  // value. Changing the fixed text invalidates the guards in pages already open.
  return HmacSha256Hex(secret, "reefscope teacher form");
}

std::string TeacherAuth::SessionCookie(std::string_view secret) {
  // HttpOnly keeps page scripts away from it; SameSite=Strict keeps other sites' forms from
  // carrying it.
  std::string cookie =
      std::string(kCookieName) + "=" + std::string(secret) + "; Path=/; HttpOnly; SameSite=Strict";
  // Max-Age=0 makes the browser drop the cookie, which works because name and path match the one
  // set at sign-in. Without Max-Age the cookie lasts for the browser session.
  return secret.empty() ? cookie + "; Max-Age=0" : cookie;
}

}  // namespace server

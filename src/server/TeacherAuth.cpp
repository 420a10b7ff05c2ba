#include "server/TeacherAuth.h"

#include "server/Crypto.h"
#include "server/Text.h"

namespace server {
namespace {

constexpr std::string_view kSaltKey = "teacher_token_salt";
constexpr std::string_view kHashKey = "teacher_token_hash";
constexpr size_t kTokenBytes = 16;

std::string HashOf(std::string_view salt, std::string_view token) {
  return Sha256Hex(std::string(salt) + ":" + std::string(token));
}

}  // namespace

bool TeacherAuth::Load(std::string* error) {
  std::optional<std::string> salt = store_.Setting(kSaltKey);
  std::optional<std::string> hash = store_.Setting(kHashKey);
  if (salt && hash && !hash->empty()) {
    std::lock_guard lock(mutex_);
    salt_ = *salt;
    hash_ = *hash;
    return true;
  }
  return Reset(error).has_value();
}

std::optional<std::string> TeacherAuth::Reset(std::string* error) {
  std::optional<std::string> token = RandomHex(kTokenBytes);
  if (!token) {
    if (error) *error = "the system's random source failed; no teacher token was made";
    return std::nullopt;
  }
  if (!Store(*token, error)) return std::nullopt;
  return token;
}

bool TeacherAuth::Store(const std::string& token, std::string* error) {
  std::optional<std::string> salt = RandomHex(kTokenBytes);
  if (!salt) {
    if (error) *error = "the system's random source failed; no teacher token was made";
    return false;
  }
  std::string hash = HashOf(*salt, token);
  if (!store_.SetSetting(kSaltKey, *salt) || !store_.SetSetting(kHashKey, hash)) {
    if (error) *error = "cannot store the teacher token's hash";
    return false;
  }
  std::lock_guard lock(mutex_);
  salt_ = *salt;
  hash_ = hash;
  newToken_ = token;
  return true;
}

std::string TeacherAuth::NewToken() const {
  std::lock_guard lock(mutex_);
  return newToken_;
}

bool TeacherAuth::Verify(std::string_view token) const {
  std::string salt, hash;
  {
    std::lock_guard lock(mutex_);
    salt = salt_;
    hash = hash_;
  }
  if (token.empty() || hash.empty()) return false;
  return ConstantTimeEquals(HashOf(salt, token), hash);
}

std::string TeacherAuth::FormGuard(std::string_view token) {
  return HmacSha256Hex(token, "reefscope teacher form");
}

bool TeacherAuth::UsesBearer(const httplib::Request& request) {
  std::string header = request.get_header_value("Authorization");
  return header.rfind("Bearer ", 0) == 0;
}

std::string TeacherAuth::PresentedToken(const httplib::Request& request) {
  if (UsesBearer(request)) {
    return std::string(TrimBlanks(request.get_header_value("Authorization").substr(7)));
  }
  std::string header = request.get_header_value("Cookie");
  std::string_view cookies = header;
  while (!cookies.empty()) {
    size_t semicolon = cookies.find(';');
    std::string_view cookie = TrimBlanks(cookies.substr(0, semicolon));
    cookies = semicolon == std::string_view::npos ? "" : cookies.substr(semicolon + 1);
    size_t equals = cookie.find('=');
    if (equals != std::string_view::npos && cookie.substr(0, equals) == kCookieName) {
      return std::string(cookie.substr(equals + 1));
    }
  }
  return {};
}

}  // namespace server

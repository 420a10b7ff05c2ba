/*
 * Wraps OpenSSL to produce random identifiers, digests and passphrase hashes as lower-case hex
 * text. ToHex is the shared last step of them all. HashPassphrase packs scheme, iteration count,
 * salt and hash into one string, and VerifyPassphrase takes it apart, repeats the derivation with
 * the same salt and count, and compares the results.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <vector>

namespace server {
namespace {

// The high half of a byte comes first, so 0xAF becomes "af" and the text is twice as long as the
// input.
std::string ToHex(const unsigned char* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0x0f];
  }
  return hex;
}

constexpr std::string_view kPassphraseScheme = "pbkdf2-sha256";
constexpr size_t kPassphraseSaltBytes = 16;
constexpr size_t kPassphraseHashBytes = 32;
constexpr int kMaxIterations = 10'000'000;

// The salt goes in as its hex characters, not as decoded bytes. Hashing and verifying both do so
// and must stay alike, or stored passphrases stop matching.
std::optional<std::string> Pbkdf2Hex(std::string_view passphrase, std::string_view salt,
                                     int iterations) {
  unsigned char hash[kPassphraseHashBytes];
  if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof hash,
                        hash) != 1) {
    return std::nullopt;
  }
  return ToHex(hash, sizeof hash);
}

}  // namespace

std::optional<std::string> HashPassphrase(std::string_view passphrase, int iterations) {
  std::optional<std::string> salt = RandomHex(kPassphraseSaltBytes);
  if (!salt || iterations < 1 || iterations > kMaxIterations) return std::nullopt;
  std::optional<std::string> hash = Pbkdf2Hex(passphrase, *salt, iterations);
  if (!hash) return std::nullopt;
  return std::string(kPassphraseScheme) + "$" + std::to_string(iterations) + "$" + *salt + "$" +
         *hash;
}

// Splits at the dollar signs and refuses text with too few parts or another scheme before any
// costly hashing.
bool VerifyPassphrase(std::string_view passphrase, std::string_view stored) {
  std::vector<std::string_view> parts;
  while (parts.size() < 4) {
    size_t dollar = stored.find('$');
    parts.push_back(stored.substr(0, dollar));
    if (dollar == std::string_view::npos) break;
    stored.remove_prefix(dollar + 1);
  }
  // Eight digits are enough for the maximum of 10,000,000 and keep the sum below from overflowing:
  // 99,999,999 still fits an int.
  if (parts.size() != 4 || parts[0] != kPassphraseScheme || parts[1].empty() ||
      parts[1].size() > 8) {
    return false;
  }
  int iterations = 0;
  for (char c : parts[1]) {
    if (c < '0' || c > '9') return false;
    iterations = iterations * 10 + (c - '0');
  }
  if (iterations < 1 || iterations > kMaxIterations) return false;
  std::optional<std::string> hash = Pbkdf2Hex(passphrase, parts[2], iterations);
  return hash && ConstantTimeEquals(*hash, parts[3]);
}

std::optional<std::string> RandomHex(size_t byteCount) {
  std::vector<unsigned char> bytes(byteCount);
  if (byteCount > 0 && RAND_bytes(bytes.data(), static_cast<int>(byteCount)) != 1) {
    return std::nullopt;
  }
  return ToHex(bytes.data(), bytes.size());
}

// Fixing the version and variant bits leaves 122 of the 128 bits random.
std::optional<std::string> NewUuid() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return std::nullopt;
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string hex = ToHex(bytes, sizeof bytes);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
  return ToHex(digest, length);
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
  return ToHex(digest, length);
}

// Differing lengths return at once, so only the contents are hidden from timing, not the length.
bool ConstantTimeEquals(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server

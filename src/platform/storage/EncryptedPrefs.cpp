/*
 * Stores preferences with both name and value encrypted under one process-wide key. A value is
 * encrypted, turned into Base64, given a marker character and passed to `Prefs` under the
 * encrypted form of its name; reading goes the same way back. `SetKey` has to succeed first:
 * without a key, writes are refused, reads give the default, and lookups find nothing. After a
 * change of key, records written under the former one are no longer found, because their stored
 * names differ.
 */
#include "platform/storage/EncryptedPrefs.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <memory>

#include "platform/base/Log.h"
#include "platform/storage/Prefs.h"

namespace platform {
namespace {

constexpr size_t kKeyLength = 32;
constexpr size_t kBlock = 16;
constexpr std::string_view kNamePrefix = "ENC-";
constexpr char kTextMarker = '2';

struct Key {
  std::array<unsigned char, kKeyLength> bytes{};
  bool set = false;
};

Key& TheKey() {
  static Key key;
  return key;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs AES-256-ECB with PKCS#7 padding over `in`; nothing when the cipher refuses (on
// decryption: a length that is no whole number of blocks, or padding that does not check out).
std::optional<std::string> Crypt(std::string_view in, bool encrypt) {
  const Key& key = TheKey();
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.bytes.data(), nullptr,
                                encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // Padding adds 1 to 16 bytes, so one extra block is enough: 20 bytes become 32 in a buffer of
  // 36, and 16 bytes become 32. The resize below cuts it to what was really written.
  std::string out(in.size() + kBlock, '\0');
  int written = 0;
  int tail = 0;
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                       reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1)
    return std::nullopt;
  out.resize(static_cast<size_t>(written + tail));
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  // Every 3 bytes, or part of them, become 4 characters, and the encoder adds a closing NUL, hence
  // the extra 1. A 16-byte block takes 25 here and is cut to 24.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// Strict standard Base64 with padding: the decoder underneath forgives white space and counts
// the padding as data, so both are dealt with here.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  // Reading the last two characters is within bounds, since the check above leaves at least 4. An
  // equals sign elsewhere fails the loop below.
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  for (size_t i = 0; i < text.size() - padding; ++i)
    if (!IsBase64Char(text[i])) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  // The decoder gives 3 bytes for each 4 characters, padding included: 24 characters ending in
  // "==" give 18 bytes, and dropping 2 leaves the 16 that were encoded.
  if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
  out.resize(out.size() - padding);
  return out;
}

// Lookup relies on the cipher giving the same text for the same name and key. Without a key, each
// name would come out as the bare prefix, so callers check for the key first.
std::string StoredName(std::string_view name) {
  return std::string(kNamePrefix) + EncryptedPrefs::EncryptText(name);
}

}  // namespace

bool EncryptedPrefs::SetKey(std::string_view key) {
  bool ascii = true;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass the
  // comparison.
  for (const char c : key) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // A refused key leaves the one set earlier in force.
  if (key.size() != kKeyLength || !ascii) {
    // Never log the key itself: it guards every stored record of the class.
    Log::Error("Encryption key refused: it must be " + std::to_string(kKeyLength) +
               " ASCII characters, got " + std::to_string(key.size()) + " bytes");
    return false;
  }
  Key& current = TheKey();
  for (size_t i = 0; i < kKeyLength; ++i) current.bytes[i] = static_cast<unsigned char>(key[i]);
  current.set = true;
  return true;
}

void EncryptedPrefs::ClearKey() {
  Key& current = TheKey();
  // A plain fill could be dropped by the optimiser as a dead store; this call is made to stay.
  OPENSSL_cleanse(current.bytes.data(), current.bytes.size());
  current.set = false;
}

std::string EncryptedPrefs::EncryptText(std::string_view text) {
  if (!TheKey().set) return {};
  const auto cipher = Crypt(text, true);
  return cipher ? Base64Encode(*cipher) : std::string();
}

std::optional<std::string> EncryptedPrefs::DecryptText(std::string_view base64) {
  if (!TheKey().set) return std::nullopt;
  const auto cipher = Base64Decode(base64);
  if (!cipher || cipher->empty() || cipher->size() % kBlock != 0) return std::nullopt;
  return Crypt(*cipher, false);
}

bool EncryptedPrefs::SetString(std::string_view name, std::string_view value) {
  if (!TheKey().set) {
    Log::Error("Encrypted preference \"" + std::string(name) + "\" not stored: no key is set");
    return false;
  }
  const std::string cipher = EncryptText(value);
  // Empty can only mean failure: padding turns even an empty value into one 16-byte block, which
  // is 24 characters of Base64.
  if (cipher.empty()) {
    Log::Error("Encrypted preference \"" + std::string(name) + "\" not stored: encryption failed");
    return false;
  }
  Prefs::SetString(StoredName(name), std::string(1, kTextMarker) + cipher);
  return true;
}

std::string EncryptedPrefs::GetString(std::string_view name, std::string_view defaultValue) {
  if (!TheKey().set) {
    Log::Warning("Encrypted preference \"" + std::string(name) + "\" not read: no key is set");
    return std::string(defaultValue);
  }
  const std::string stored = Prefs::GetString(StoredName(name));
  // A stored empty value does not end up here, as its record still holds the marker and one
  // encrypted block; it is returned as an empty string, not as the default.
  if (stored.empty()) return std::string(defaultValue);
  // The first character marks the kind of value; the cipher text follows it.
  const auto plain = DecryptText(std::string_view(stored).substr(1));
  if (!plain) {
    Log::Warning("Encrypted preference \"" + std::string(name) +
                 "\" could not be decrypted with the current key; using the default");
    return std::string(defaultValue);
  }
  return *plain;
}

bool EncryptedPrefs::HasKey(std::string_view name) {
  // False without a key even when a record exists, since its stored name cannot be worked out.
  return TheKey().set && Prefs::HasKey(StoredName(name));
}

void EncryptedPrefs::DeleteKey(std::string_view name) {
  // Without a key this does nothing and logs nothing, so the record stays.
  if (TheKey().set) Prefs::DeleteKey(StoredName(name));
}

}  // namespace platform

#pragma once
// Random identifiers, hashes and constant-time comparison for the classroom services.

#include <optional>
#include <string>
#include <string_view>

namespace server {

/// @brief `byteCount` bytes from the system's secure random source as lower-case hex; none if
/// the source fails.
[[nodiscard]] std::optional<std::string> RandomHex(size_t byteCount);
/// @brief A random version-4 UUID text (8-4-4-4-12 lower-case hex digits); none if the random
/// source fails.
[[nodiscard]] std::optional<std::string> NewUuid();
/// @brief SHA-256 of `data` as lower-case hex.
[[nodiscard]] std::string Sha256Hex(std::string_view data);
/// @brief HMAC-SHA-256 of `data` under `key` as lower-case hex.
[[nodiscard]] std::string HmacSha256Hex(std::string_view key, std::string_view data);
/// @brief A passphrase's stored form: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", a
/// PBKDF2-HMAC-SHA-256 hash under a fresh random salt; none if the random source fails.
[[nodiscard]] std::optional<std::string> HashPassphrase(std::string_view passphrase,
                                                        int iterations);
/// @brief Whether `passphrase` matches `stored` (a text made by `HashPassphrase`).
[[nodiscard]] bool VerifyPassphrase(std::string_view passphrase, std::string_view stored);
/// @brief Whether the two texts are equal, taking the same time for every text of a given length.
[[nodiscard]] bool ConstantTimeEquals(std::string_view a, std::string_view b) noexcept;

}  // namespace server

#pragma once
// Small text helpers shared by the classroom services.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

/// @brief Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past
/// U+10FFFF).
[[nodiscard]] bool IsValidUtf8(std::string_view text) noexcept;
/// @brief `text` without leading and trailing ASCII white space. Non-owning view into `text`.
[[nodiscard]] std::string_view TrimBlanks(std::string_view text) noexcept;
/// @brief `text` with ASCII letters in upper case.
[[nodiscard]] std::string AsciiUpper(std::string_view text);
/// @brief `text` with ASCII letters in lower case.
[[nodiscard]] std::string AsciiLower(std::string_view text);
/// @brief Whether `text` has no control characters (below U+0020, or U+007F).
[[nodiscard]] bool HasNoControlCharacters(std::string_view text) noexcept;
/// @brief The record id `text` spells: one to eighteen decimal digits and nothing else (so that
/// it always fits), else nothing.
[[nodiscard]] std::optional<int64_t> ParseId(std::string_view text) noexcept;

}  // namespace server

#pragma once
// Text encodings for repairing names that reached us through the wrong one (a UTF-8 name read
// as Latin-1 shows "JosÃ©" instead of "José"). Texts in the game are UTF-8 std::strings;
// "bytes" here are the raw bytes of some other encoding held in a std::string.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// @brief The encodings a name can be encoded to or decoded from.
enum class TextEncoding {
  UTF8,         ///< UTF-8
  Latin1,       ///< ISO-8859-1: each byte is the character of the same code
  Windows1252,  ///< Latin-1 with typographic marks in 0x80..0x9F
  ASCII,        ///< 7-bit US-ASCII
};

/// @brief The encoding this platform uses when none is named. UTF-8 here, so a default-encoding
/// round trip leaves a name as it is.
[[nodiscard]] constexpr TextEncoding DefaultTextEncoding() noexcept {
  return TextEncoding::UTF8;
}

/// @brief The code points of UTF-8 `text`; each ill-formed part becomes U+FFFD.
[[nodiscard]] std::vector<uint32_t> DecodeUtf8CodePoints(std::string_view text);

/// @brief UTF-8 text of `codePoints`; surrogates and values past U+10FFFF become U+FFFD.
[[nodiscard]] std::string EncodeUtf8CodePoints(const std::vector<uint32_t>& codePoints);

/// @brief The bytes of UTF-8 `text` in `encoding`; characters it cannot hold become '?'.
[[nodiscard]] std::string EncodeText(std::string_view text, TextEncoding encoding);

/// @brief `bytes` read as `encoding`, as UTF-8 text; bytes it cannot read become U+FFFD.
[[nodiscard]] std::string DecodeBytes(std::string_view bytes, TextEncoding encoding);

/*
 * Parses JSON without exceptions, turns values into plain text, and escapes and trims UTF-8
 * strings. ValueAsText and MemberText look up a member and pass it to TextOf, which serialises it,
 * blanks the quotes and finishes with TrimWhiteSpace. Trimming decodes code points from both ends,
 * so blanks of several bytes are recognised too.
 */
#include "platform/base/Json.h"

#include <cstdint>

namespace platform {
namespace {

// Decodes the UTF-8 sequence that starts at `pos`; nothing when the bytes there are no valid
// sequence (a broken name is then simply not trimmed further).
std::optional<uint32_t> CodePointAt(std::string_view s, size_t pos, size_t& length) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    length = 1;
    return b0;
  }
  size_t n = 0;
  uint32_t cp = 0;
  // The lead byte's high bits give the sequence length and its low bits start the code point. For
  // C2 A0, n is 2 and cp starts as 0x02; the loop then makes (0x02 << 6) | 0x20 = 0xA0, the
  // no-break space.
  if ((b0 & 0xE0) == 0xC0) {
    n = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  // Keeps the loop from reading past the end when the text stops inside a sequence.
  if (pos + n > s.size()) return std::nullopt;
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  length = n;
  return cp;
}

bool IsWhiteSpace(uint32_t cp) {
  if (cp == 0x20 || (cp >= 0x09 && cp <= 0x0D)) return true;
  if (cp < 0x80) return false;
  return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
         cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Start of the UTF-8 sequence that ends just before `end`.
size_t SequenceStartBefore(std::string_view s, size_t end) {
  // Needs `end` above 0. Steps back over continuation bytes, at most three, since a sequence has
  // no more than four bytes: for E3 80 80 it takes two steps to reach E3.
  size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
    --start;
  return start;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text) {
  Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::string TrimWhiteSpace(std::string_view text) {
  size_t begin = 0;
  size_t length = 0;
  while (begin < text.size()) {
    const auto cp = CodePointAt(text, begin, length);
    if (!cp || !IsWhiteSpace(*cp)) break;
    begin += length;
  }
  size_t end = text.size();
  while (end > begin) {
    const size_t start = SequenceStartBefore(text, end);
    const auto cp = CodePointAt(text, start, length);
    // The sequence must end exactly at `end`. In the bytes 20 80 the blank decodes with length 1
    // and leaves the stray 80 uncovered, so trimming stops.
    if (!cp || start + length != end || !IsWhiteSpace(*cp)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string TextOf(const Json& value) {
  // A text built in code may hold bytes that are not UTF-8; print them as replacement
  // characters rather than throwing out of a frame.
  std::string text = value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  for (char& c : text)
    if (c == '"') c = ' ';
  return TrimWhiteSpace(text);
}

std::string MemberText(const Json& obj, std::string_view member) {
  if (!obj.is_object()) return {};
  const auto it = obj.find(member);
  if (it == obj.end() || it->is_null()) return {};
  return TextOf(*it);
}

std::string ValueAsText(const Json& obj, std::string_view member) {
  if (!obj.is_object()) return {};
  const auto it = obj.find(std::string(member));
  if (it == obj.end()) return {};
  // A null member comes out as the word null here, unlike in MemberText.
  return TextOf(*it);
}

std::string JsonEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // below; unsigned, they are copied through and UTF-8 stays whole.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0x0F];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

}  // namespace platform

/*
 * Converts between UTF-8 and single-byte encodings by way of code points. DecodeUtf8CodePoints
 * turns UTF-8 into numbers and AppendUtf8 turns numbers back into UTF-8, so EncodeText and
 * DecodeBytes only have to match one code point with one byte. Bad input is not reported to the
 * caller: it is replaced, by U+FFFD in text and by '?' in single-byte output.
 */
#include "accounts/TextEncoding.h"

#include <array>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// What Windows-1252 puts in 0x80..0x9F. The five codes it leaves unassigned read as the C1
// control of the same number, so every byte still reads as something and encodes back.
constexpr std::array<uint32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The replacement is made first, so the branches below see only values UTF-8 can hold. U+00E9, for
// example, takes the two-byte branch: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving
// 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char EncodeWindows1252(uint32_t cp) {
  // 0x80..0x9F cannot pass straight through, because those bytes stand for the table's characters.
  // U+20AC is found at index 0 and becomes 0x80, while U+0080 is not in the table and becomes '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (size_t i = 0; i < kWindows1252High.size(); ++i)
    if (kWindows1252High[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::vector<uint32_t> DecodeUtf8CodePoints(std::string_view text) {
  // Well-formed sequences only (no overlong forms, surrogates or values past U+10FFFF); each
  // broken part, up to the first byte that cannot continue it, becomes one U+FFFD.
  std::vector<uint32_t> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int need = 0;
    // These bounds apply to the first continuation byte only. Raising lo after E0 or F0 shuts out
    // overlong forms; lowering hi shuts out surrogates after ED and values past U+10FFFF after F4.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    uint32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool whole = true;
    for (int k = 0; k < need; ++k, ++j) {
      if (j >= text.size()) {
        whole = false;
        break;
      }
      const auto b = static_cast<unsigned char>(text[j]);
      if (b < (k == 0 ? lo : 0x80) || b > (k == 0 ? hi : 0xBF)) {
        whole = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    out.push_back(whole ? cp : kReplacement);
    // j stands on the byte that broke the sequence, not past it, so that byte is read again as a
    // possible start: E2 82 41 gives one U+FFFD and then 'A'.
    i = j;
  }
  return out;
}

std::string EncodeUtf8CodePoints(const std::vector<uint32_t>& codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (const uint32_t cp : codePoints) AppendUtf8(out, cp);
  return out;
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
  const std::vector<uint32_t> codePoints = DecodeUtf8CodePoints(text);
  if (encoding == TextEncoding::UTF8) return EncodeUtf8CodePoints(codePoints);
  std::string out;
  out.reserve(codePoints.size());
  for (const uint32_t cp : codePoints) {
    switch (encoding) {
      case TextEncoding::Latin1:
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        break;
      case TextEncoding::Windows1252:
        out += EncodeWindows1252(cp);
        break;
      case TextEncoding::ASCII:
      default:
        out += cp < 0x80 ? static_cast<char>(cp) : '?';
        break;
    }
  }
  return out;
}

std::string DecodeBytes(std::string_view bytes, TextEncoding encoding) {
  // Not a plain copy: the round trip replaces ill-formed parts, so the result is valid UTF-8.
  if (encoding == TextEncoding::UTF8) return EncodeUtf8CodePoints(DecodeUtf8CodePoints(bytes));
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    // Where char is signed, widening it directly would turn 0xE9 into a huge value, which
    // AppendUtf8 would replace.
    const auto b = static_cast<unsigned char>(ch);
    uint32_t cp = b;
    if (encoding == TextEncoding::ASCII && b >= 0x80) cp = kReplacement;
    if (encoding == TextEncoding::Windows1252 && b >= 0x80 && b <= 0x9F)
      cp = kWindows1252High[b - 0x80];
    AppendUtf8(out, cp);
  }
  return out;
}

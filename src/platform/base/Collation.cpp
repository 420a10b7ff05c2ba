#include "platform/base/Collation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

// Sort weights, lowest first: blanks, then punctuation and symbols, digits, Latin letters, and
// everything else (other scripts) by code point. Hyphens and apostrophes weigh nothing.
constexpr uint32_t kIgnorable = 0;
constexpr uint32_t kSpace = 0x100;
constexpr uint32_t kPunctuation = 0x1000;
constexpr uint32_t kDigit = 0x10000;
constexpr uint32_t kLetter = 0x20000;
constexpr uint32_t kOther = 0x100000;
constexpr uint32_t kNotIgnorable = 0xFFFFFFFF;

// Accent weights in the order accented forms of one letter sort: a á à ă â ǎ å ä ő ã ȧ ...
enum Mark : uint8_t {
  kNone = 0,
  kAcute,
  kGrave,
  kBreve,
  kCircumflex,
  kCaron,
  kRing,
  kDiaeresis,
  kDoubleAcute,
  kTilde,
  kDotAbove,
  kStroke,
  kCedilla,
  kOgonek,
  kMacron,
  kSpecial,  // a letter variant with no separate accent: eth, dotless i, eng, long s, ...
};

// One sorting unit: what it weighs at each level. `quaternary` orders texts that differ only
// in ignored marks ("coop" and "co-op").
struct Element {
  uint32_t primary;
  uint32_t secondary;
  uint32_t tertiary;
  uint32_t quaternary;
};

// Base letters of U+00C0..U+00FF and U+0100..U+017F, their case shown by the letter's case;
// '*' marks a letter that sorts as two (Æ, Þ, ß, Ĳ, Œ) and ' ' a character that is no letter.
constexpr char kLatin1Bases[] =
    "AAAAAA*CEEEEIIIIDNOOOOO OUUUUY**"
    "aaaaaa*ceeeeiiiidnooooo ouuuuy*y";
constexpr char kLatin1Marks[] =
    "gactdr ,gacdgacdstgactd /gacda  "
    "gactdr ,gacdgacdstgactd /gacda d";
constexpr char kExtendedABases[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkk"
    "LlLlLlLlLlNnNnNnnNnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
constexpr char kExtendedAMarks[] =
    "mmbbooaacc..vvvv//mmbb..oovvccbb..,,cc//ttmmbboo.s  cc,,s"
    "aa,,vvss//aa,,vvsssmmbbhh  aa,,vvaacc,,vv,,vv//ttmmbbrrhhooccccdaa..vvs";
static_assert(sizeof kLatin1Bases == 65 && sizeof kLatin1Marks == 65);
static_assert(sizeof kExtendedABases == 129 && sizeof kExtendedAMarks == 129);

uint32_t MarkOf(char code) {
  switch (code) {
    case 'a':
      return kAcute;
    case 'g':
      return kGrave;
    case 'b':
      return kBreve;
    case 'c':
      return kCircumflex;
    case 'v':
      return kCaron;
    case 'r':
      return kRing;
    case 'd':
      return kDiaeresis;
    case 'h':
      return kDoubleAcute;
    case 't':
      return kTilde;
    case '.':
      return kDotAbove;
    case '/':
      return kStroke;
    case ',':
      return kCedilla;
    case 'o':
      return kOgonek;
    case 'm':
      return kMacron;
    case 's':
      return kSpecial;
    default:
      return kNone;
  }
}

uint32_t CombiningMarkOf(uint32_t cp) {
  switch (cp) {
    case 0x0300:
      return kGrave;
    case 0x0301:
      return kAcute;
    case 0x0302:
      return kCircumflex;
    case 0x0303:
      return kTilde;
    case 0x0304:
      return kMacron;
    case 0x0306:
      return kBreve;
    case 0x0307:
      return kDotAbove;
    case 0x0308:
      return kDiaeresis;
    case 0x030A:
      return kRing;
    case 0x030B:
      return kDoubleAcute;
    case 0x030C:
      return kCaron;
    case 0x0326:  // comma below, as on Romanian ș and ț
    case 0x0327:
      return kCedilla;
    case 0x0328:
      return kOgonek;
    default:
      return kSpecial;
  }
}

bool IsIgnorable(uint32_t cp) {
  return cp == '-' || cp == '\'' || cp == 0x00AD || cp == 0x02BC || cp == 0x2010 || cp == 0x2011 ||
         cp == 0x2018 || cp == 0x2019 || (cp >= 0x200B && cp <= 0x200D) || cp == 0xFEFF;
}

bool IsBlank(uint32_t cp) {
  return cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) ||
         cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

void AddLetter(std::vector<Element>& out, char base, uint32_t mark, bool special) {
  const bool upper = base >= 'A' && base <= 'Z';
  const char lower = upper ? static_cast<char>(base - 'A' + 'a') : base;
  out.push_back({kLetter + static_cast<uint32_t>(lower - 'a'), mark,
                 (upper ? 1u : 0u) + (special ? 2u : 0u), kNotIgnorable});
}

// Letters that sort as two: Æ as "AE", Þ as "TH", ß as "ss", Ĳ as "IJ", Œ as "OE".
bool AddExpansion(std::vector<Element>& out, uint32_t cp) {
  const char* pair = nullptr;
  switch (cp) {
    case 0xC6:
      pair = "AE";
      break;
    case 0xE6:
      pair = "ae";
      break;
    case 0xDE:
      pair = "TH";
      break;
    case 0xFE:
      pair = "th";
      break;
    case 0xDF:
      pair = "ss";
      break;
    case 0x132:
      pair = "IJ";
      break;
    case 0x133:
      pair = "ij";
      break;
    case 0x152:
      pair = "OE";
      break;
    case 0x153:
      pair = "oe";
      break;
    default:
      return false;
  }
  AddLetter(out, pair[0], kNone, true);
  AddLetter(out, pair[1], kNone, true);
  return true;
}

// Latin letters, accented or not; false for anything else.
bool AddLatinLetter(std::vector<Element>& out, uint32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) {
    AddLetter(out, static_cast<char>(cp), kNone, false);
    return true;
  }
  char base = ' ';
  char mark = ' ';
  if (cp >= 0xC0 && cp <= 0xFF) {
    base = kLatin1Bases[cp - 0xC0];
    mark = kLatin1Marks[cp - 0xC0];
  } else if (cp >= 0x100 && cp <= 0x17F) {
    base = kExtendedABases[cp - 0x100];
    mark = kExtendedAMarks[cp - 0x100];
  } else if (cp >= 0x218 && cp <= 0x21B) {  // Ș ș Ț ț
    base = "SsTt"[cp - 0x218];
    mark = ',';
  }
  if (base == '*') return AddExpansion(out, cp);
  if (base == ' ') return false;
  AddLetter(out, base, MarkOf(mark), false);
  return true;
}

// Greek and Cyrillic capitals sort with their small letters, case deciding only at the end.
uint32_t LowerOtherScript(uint32_t cp, bool& upper) {
  upper = true;
  if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 0x20;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  upper = false;
  return cp;
}

// Decodes UTF-8 leniently: a byte that starts no well-formed sequence reads as U+FFFD.
std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n = b0 < 0x80             ? 1
               : (b0 & 0xE0) == 0xC0 ? 2
               : (b0 & 0xF0) == 0xE0 ? 3
               : (b0 & 0xF8) == 0xF0 ? 4
                                     : 0;
    uint32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1Fu) : n == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok) ok = cp >= kMinimum[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? n : 1;
  }
  return out;
}

std::vector<Element> Elements(const std::vector<uint32_t>& codePoints) {
  std::vector<Element> out;
  out.reserve(codePoints.size() + 4);
  for (const uint32_t cp : codePoints) {
    if (cp >= 0x300 && cp <= 0x36F) {
      // A separate accent joins the letter before it, so "e" + U+0301 weighs as "é".
      if (!out.empty() && out.back().primary != kIgnorable) {
        Element& last = out.back();
        if (last.secondary < (1u << 24)) last.secondary = last.secondary * 32 + CombiningMarkOf(cp);
      } else {
        out.push_back({kIgnorable, 0, 0, cp});
      }
    } else if (IsIgnorable(cp)) {
      out.push_back({kIgnorable, 0, 0, cp});
    } else if (IsBlank(cp)) {
      out.push_back({kSpace, 0, 0, kNotIgnorable});
    } else if (cp >= '0' && cp <= '9') {
      out.push_back({kDigit + (cp - '0'), 0, 0, kNotIgnorable});
    } else if (AddLatinLetter(out, cp)) {
      // added
    } else if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2000 && cp <= 0x206F)) {
      out.push_back({kPunctuation + cp, 0, 0, kNotIgnorable});
    } else {
      bool upper = false;
      const uint32_t lower = LowerOtherScript(cp, upper);
      out.push_back({kOther + lower, 0, upper ? 1u : 0u, kNotIgnorable});
    }
  }
  return out;
}

template <class Weight>
int CompareLevel(const std::vector<Element>& a, const std::vector<Element>& b, Weight weight,
                 bool withIgnorables) {
  size_t i = 0;
  size_t j = 0;
  while (true) {
    if (!withIgnorables) {
      while (i < a.size() && a[i].primary == kIgnorable) ++i;
      while (j < b.size() && b[j].primary == kIgnorable) ++j;
    }
    const bool aEnd = i >= a.size();
    const bool bEnd = j >= b.size();
    if (aEnd || bEnd) return aEnd == bEnd ? 0 : (aEnd ? -1 : 1);
    const uint32_t wa = weight(a[i]);
    const uint32_t wb = weight(b[j]);
    if (wa != wb) return wa < wb ? -1 : 1;
    ++i;
    ++j;
  }
}

}  // namespace

int CompareCultureAware(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  const std::vector<uint32_t> pointsA = CodePoints(a);
  const std::vector<uint32_t> pointsB = CodePoints(b);
  const std::vector<Element> ea = Elements(pointsA);
  const std::vector<Element> eb = Elements(pointsB);
  if (int c = CompareLevel(
          ea, eb, [](const Element& e) { return e.primary; }, false))
    return c;
  if (int c = CompareLevel(
          ea, eb, [](const Element& e) { return e.secondary; }, false))
    return c;
  if (int c = CompareLevel(
          ea, eb, [](const Element& e) { return e.tertiary; }, false))
    return c;
  if (int c = CompareLevel(
          ea, eb, [](const Element& e) { return e.quaternary; }, true))
    return c;
  // Same to a reader (say "é" written as one character or as e plus an accent): fall back to
  // code points, then bytes, so the order is still total.
  if (pointsA != pointsB) return pointsA < pointsB ? -1 : 1;
  return a < b ? -1 : 1;
}

}  // namespace platform

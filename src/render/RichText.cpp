/*
 * Turns marked-up text into styled letters and places them as quads around the origin.
 * ParseRichText strips the tags it knows and gives each remaining letter its size, colour and
 * weight. LayoutText has BreakLines split those letters into lines, shrinks the scale and splits
 * again while the block is too big, then emits the quads line by line. Newlines stay in the letter
 * list as ordinary entries and only BreakLines gives them meaning.
 */
#include "render/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "render/FontAtlas.h"

namespace render {
namespace {

constexpr float kLineSpacing = 1.2f;
constexpr float kAscent = 0.78f;
// LayoutText shrinks no further than this, so very long text can still overflow its rectangle.
constexpr float kMinimumScale = 0.3f;

// Decodes the UTF-8 letter at `i`, which must be inside `s`, and moves `i` on by at least one
// byte, so the caller's loop ends. The lead byte tells how many bytes follow: E2 8C AB gives 2,
// then 0x8C, then 0x232B. A byte that does not continue the sequence yields U+FFFD and is left to
// be read as the next letter.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  ++i;
  for (; extra > 0 && i < s.size(); --extra, ++i) {
    const auto k = static_cast<unsigned char>(s[i]);
    if ((k & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (k & 0x3F);
  }
  return cp;
}

bool ParseColor(const std::string& v, platform::Color* out) {
  static const struct {
    const char* name;
    platform::Color c;
  } kNamed[] = {{"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},
                {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},
                {"blue", {0, 0, 1, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
                {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
                {"cyan", {0, 1, 1, 1}}};
  for (const auto& n : kNamed)
    if (v == n.name) {
      *out = n.c;
      return true;
    }
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  auto hex = [&](size_t at) { return std::strtol(v.substr(at, 2).c_str(), nullptr, 16) / 255.0f; };
  // The digits are checked before hex() runs, since strtol would quietly turn bad ones into 0.
  // `out` is written only on success.
  for (size_t k = 1; k < v.size(); ++k)
    if (!std::isxdigit(static_cast<unsigned char>(v[k]))) return false;
  *out = {hex(1), hex(3), hex(5), v.size() == 9 ? hex(7) : 1.0f};
  return true;
}

}  // namespace

std::vector<StyledChar> ParseRichText(const std::string& text, float size, platform::Color color) {
  std::vector<StyledChar> out;
  // Both stacks keep the caller's value at the bottom; closing tags never pop it, so back() is
  // valid even after a stray closing tag.
  std::vector<float> sizes{size};
  std::vector<platform::Color> colors{color};
  int bold = 0, italic = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t end = text.find('>', i);
      if (end != std::string::npos) {
        const std::string tag = text.substr(i + 1, end - i - 1);
        bool known = true;
        if (tag == "b")
          ++bold;
        else if (tag == "/b")
          bold = std::max(0, bold - 1);
        else if (tag == "i")
          ++italic;
        else if (tag == "/i")
          italic = std::max(0, italic - 1);
        else if (tag.rfind("size=", 0) == 0) {
          char* stop = nullptr;
          const float s = std::strtof(tag.c_str() + 5, &stop);
          // The number must fill the rest of the tag: "size=20" is taken, "size=20px" is shown as
          // text.
          known = stop && *stop == '\0' && s > 0;
          if (known) sizes.push_back(s);
        } else if (tag == "/size") {
          if (sizes.size() > 1) sizes.pop_back();
        } else if (tag.rfind("color=", 0) == 0) {
          platform::Color c;
          std::string v = tag.substr(6);
          if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
          known = ParseColor(v, &c);
          if (known) colors.push_back(c);
        } else if (tag == "/color") {
          if (colors.size() > 1) colors.pop_back();
        } else {
          // `i` still points at the '<', which becomes an ordinary letter below, and the rest of
          // the tag follows it.
          known = false;
        }
        if (known) {
          i = end + 1;
          continue;
        }
      }
    }
    StyledChar c;
    c.codepoint = NextCodepoint(text, i);
    c.size = sizes.back();
    c.color = colors.back();
    c.color.a *= color.a;
    c.bold = bold > 0;
    c.italic = italic > 0;
    out.push_back(c);
  }
  return out;
}

namespace {

struct Line {
  size_t begin, end;  // chars [begin, end)
  float width, size;
};

// Must agree with the step of x in LayoutText, or the measured widths would not match the placed
// letters.
float Advance(const StyledChar& c, const FontAtlas& font, float scale) {
  return font.Find(c.codepoint, c.bold).advance / FontAtlas::kBakeSize * c.size * scale;
}

// Fills `lines` greedily, cutting at the last space before the letter that overflows. With
// maxWidth 10 and letters and spaces 2 wide, "aaa bbb" overflows at the third b, so the first line
// is "aaa" with width 6 and the next starts at the first b. A word with no space before it stays
// whole and may be wider than maxWidth.
void BreakLines(const std::vector<StyledChar>& chars, const FontAtlas& font, float maxWidth,
                float scale, std::vector<Line>& lines) {
  lines.clear();
  size_t start = 0;
  // The <= lets a text ending in a newline produce a last, empty line, and an empty text produce
  // one line.
  while (start <= chars.size()) {
    Line line{start, start, 0, 0};
    size_t lastSpace = std::string::npos;
    float widthAtSpace = 0;
    size_t i = start;
    for (; i < chars.size() && chars[i].codepoint != '\n'; ++i) {
      const float a = Advance(chars[i], font, scale);
      if (chars[i].codepoint == ' ') {
        lastSpace = i;
        widthAtSpace = line.width;
      }
      if (maxWidth > 0 && line.width + a > maxWidth && i > start && chars[i].codepoint != ' ' &&
          lastSpace != std::string::npos) {
        line.end = lastSpace;
        line.width = widthAtSpace;
        break;
      }
      line.width += a;
      line.end = i + 1;
    }
    if (i >= chars.size() || chars[i].codepoint == '\n') line.end = i;
    for (size_t k = line.begin; k < line.end; ++k)
      line.size = std::max(line.size, chars[k].size * scale);
    // An empty line still needs a height, so it borrows the size of the letter at its start,
    // usually the newline itself.
    if (line.size == 0)
      line.size = (chars.empty() ? 14 : chars[std::min(line.begin, chars.size() - 1)].size) * scale;
    lines.push_back(line);
    // Carry on after the break: past the newline, or past the space the line was cut at.
    start = line.end + 1;
    if (line.end >= chars.size()) break;
  }
}

}  // namespace

void LayoutText(const std::vector<StyledChar>& chars, const FontAtlas& font, float maxWidth,
                float maxHeight, TextLayout& out) {
  static thread_local std::vector<Line> lines;
  out.glyphs.clear();
  float scale = 1;
  float height = 0, width = 0;
  // Shrink until the block fits (two or three passes at most in practice).
  for (int pass = 0; pass < 8; ++pass) {
    BreakLines(chars, font, maxWidth, scale, lines);
    height = width = 0;
    for (const Line& l : lines) {
      height += l.size * kLineSpacing;
      width = std::max(width, l.width);
    }
    const bool tooTall = maxHeight > 0 && height > maxHeight;
    const bool tooWide = maxWidth > 0 && width > maxWidth * 1.001f;
    if ((!tooTall && !tooWide) || scale <= kMinimumScale) break;
    float next = scale * 0.9f;
    // A block 200 high in a space of 150 goes to 0.75 of its scale. The cut per pass stops at
    // half, because smaller letters also wrap into fewer lines and the height falls faster than
    // the scale.
    if (tooTall) next = std::min(next, scale * std::max(0.5f, maxHeight / height));
    if (tooWide) next = std::min(next, scale * maxWidth / width);
    scale = std::max(kMinimumScale, next);
  }
  out.scale = scale;
  out.width = width;
  out.height = height;
  out.lines = static_cast<int>(lines.size());
  float top = height / 2;
  for (const Line& l : lines) {
    // Half of the extra spacing goes above the letters: for size 10 the line is 12 high and its
    // baseline lies 1 + 7.8 = 8.8 below its top.
    const float baseline = top - l.size * kAscent - l.size * (kLineSpacing - 1) / 2;
    float x = -l.width / 2;
    for (size_t i = l.begin; i < l.end; ++i) {
      const StyledChar& c = chars[i];
      const Glyph& g = font.Find(c.codepoint, c.bold);
      const float k = c.size * scale / FontAtlas::kBakeSize;
      // A glyph without width gets no quad but still moves x on. Glyph y runs downwards from the
      // baseline while the layout's runs up, so y1 and v1 supply the quad's lower edge.
      if (g.x1 > g.x0)
        out.glyphs.push_back({x + g.x0 * k, baseline - g.y1 * k, x + g.x1 * k, baseline - g.y0 * k,
                              g.u0, g.v1, g.u1, g.v0, c.color, c.italic ? 0.2f : 0.0f});
      x += g.advance * k;
    }
    top -= l.size * kLineSpacing;
  }
}

}  // namespace render

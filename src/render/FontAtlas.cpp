/*
 * Rasterises a regular and a bold face into the upper and lower halves of one square RGBA picture
 * and records where each letter landed. A face that cannot be loaded gets a single box shared by
 * its letters, so lookups work the same either way. Bake has to run before Find can return real
 * letters, and both ways of filling a face use the same list of codepoints.
 */
#include "render/FontAtlas.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "platform/base/Log.h"
#include "platform/core/Application.h"

namespace render {
namespace {

// The letters baked: printable ASCII, the Latin letters of Europe's and Vietnam's names, Greek
// and Cyrillic (a class list holds them all), and the typographic marks the cards use.
std::vector<int> Codepoints() {
  // The order matters to BakeFace, which pairs the packed result at index i with the codepoint at
  // index i. The loop ends are exclusive.
  std::vector<int> out;
  for (int c = 32; c < 127; ++c) out.push_back(c);
  for (int c = 0xA0; c < 0x180; ++c) out.push_back(c);          // Latin-1 and Latin Extended-A
  for (int c : {0x1A0, 0x1A1, 0x1AF, 0x1B0}) out.push_back(c);  // Vietnamese horned O and U
  for (int c = 0x1EA0; c < 0x1EFA; ++c) out.push_back(c);       // Vietnamese tones
  for (int c = 0x384; c < 0x3CF; ++c) out.push_back(c);         // Greek
  for (int c = 0x400; c < 0x460; ++c) out.push_back(c);         // Cyrillic
  for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2190, 0x2192,
                0x00B0, 0x2264, 0x2265, 0x232B})
    out.push_back(c);
  return out;
}

}  // namespace

std::string FontAtlas::DefaultPath(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  const std::string own = platform::Application::contentRoot() + "/fonts/" + file;
  if (std::filesystem::exists(own)) return own;
  // Returned without checking that it exists; a missing file shows up in BakeFace as a warning and
  // boxes.
  return std::string("/usr/share/fonts/truetype/dejavu/") + file;
}

void FontAtlas::Bake(const std::string& regularPath, const std::string& boldPath) {
  pixels_.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
  // Colour is white even where nothing is drawn and only alpha carries the shape, so filtered
  // letter edges do not darken and a quad's colour tints the letter directly.
  for (size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
  // Each face gets half of the atlas.
  if (!BakeFace(regularPath, 0, 0)) BoxFace(0, 0);
  // The second face starts at row 512 of 1024.
  if (!BakeFace(boldPath, 1, kSize / 2)) BoxFace(1, kSize / 2);
}

bool FontAtlas::BakeFace(const std::string& path, int face, int top) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // A missing file reads as no bytes, and this test must come first because the calls after it
  // look into the data.
  if (ttf.empty() ||
      !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    platform::Log::Warning("Font: cannot read " + path + "; text is drawn as boxes");
    placeholder_ = true;
    return false;
  }
  const std::vector<int> points = Codepoints();
  std::vector<stbtt_packedchar> packed(points.size());
  // One byte of coverage per pixel for half the atlas; it is copied into the alpha channel
  // afterwards.
  std::vector<unsigned char> alpha(static_cast<size_t>(kSize) * (kSize / 2));
  stbtt_pack_context pc;
  // Stride 0 means tightly packed rows, and one pixel of padding keeps neighbouring letters from
  // bleeding into each other when filtered.
  if (!stbtt_PackBegin(&pc, alpha.data(), kSize, kSize / 2, 0, 1, nullptr)) return false;
  stbtt_pack_range range{};
  range.font_size = kBakeSize;
  range.array_of_unicode_codepoints = const_cast<int*>(points.data());
  range.num_chars = static_cast<int>(points.size());
  range.chardata_for_range = packed.data();
  const int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, &range, 1);
  stbtt_PackEnd(&pc);
  // Not fatal: the letters that did fit are still used and the face counts as baked.
  if (!ok)
    platform::Log::Warning("Font: " + path + " did not fit the atlas; some letters are missing");
  for (int y = 0; y < kSize / 2; ++y)
    for (int x = 0; x < kSize; ++x)
      pixels_[(static_cast<size_t>(top + y) * kSize + x) * 4 + 3] =
          alpha[static_cast<size_t>(y) * kSize + x];
  for (size_t i = 0; i < points.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    Glyph g;
    // The offsets are relative to the pen, while x0 to y1 of the packed letter are pixels in this
    // half of the atlas. Adding top moves them to the right half: row 100 of the bold face gives v
    // = (100 + 512) / 1024, about 0.598.
    g.x0 = p.xoff;
    g.y0 = p.yoff;
    g.x1 = p.xoff2;
    g.y1 = p.yoff2;
    g.u0 = p.x0 / static_cast<float>(kSize);
    g.u1 = p.x1 / static_cast<float>(kSize);
    g.v0 = (p.y0 + top) / static_cast<float>(kSize);
    g.v1 = (p.y1 + top) / static_cast<float>(kSize);
    g.advance = p.xadvance;
    glyphs_[face][static_cast<uint32_t>(points[i])] = g;
  }
  return true;
}

void FontAtlas::BoxFace(int face, int top) {
  // One filled box for every letter, with the width of an average letter.
  for (int y = 4; y < 44; ++y)
    for (int x = 4; x < 32; ++x) pixels_[(static_cast<size_t>(top + y) * kSize + x) * 4 + 3] = 200;
  // The 28 by 40 pixel box is drawn 22 wide and 34 high; with an advance of 28, neighbouring boxes
  // stand 6 apart.
  Glyph g;
  g.x0 = 2;
  g.x1 = 24;
  g.y0 = -34;
  g.y1 = 0;
  g.u0 = 4.0f / kSize;
  g.u1 = 32.0f / kSize;
  g.v0 = (top + 4.0f) / kSize;
  g.v1 = (top + 44.0f) / kSize;
  g.advance = 28;
  // A space gets an empty quad and a smaller advance, so words stay apart.
  for (int c : Codepoints())
    glyphs_[face][static_cast<uint32_t>(c)] = c == ' ' ? Glyph{0, 0, 0, 0, 0, 0, 0, 0, 15} : g;
}

const Glyph& FontAtlas::Find(uint32_t codepoint, bool bold) const {
  const auto& table = glyphs_[bold ? 1 : 0];
  // Falls back to the same face's question mark, then to an empty glyph when the table has
  // neither, as before Bake.
  if (auto it = table.find(codepoint); it != table.end()) return it->second;
  if (auto it = table.find('?'); it != table.end()) return it->second;
  static const Glyph none;
  return none;
}

}  // namespace render

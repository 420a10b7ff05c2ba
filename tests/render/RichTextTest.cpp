// The texts' markup and layout: the tags the scenes use are honoured, anything else is shown
// as written, long texts wrap and shrink to their rectangle.
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "render/FontAtlas.h"
#include "render/RichText.h"

namespace {

using render::ParseRichText;
using render::StyledChar;

// Gives one char per StyledChar, with '#' for anything outside ASCII, so a position in the string
// is also the index into the parsed characters.
std::string Plain(const std::vector<StyledChar>& chars) {
  std::string s;
  for (const auto& c : chars) s += c.codepoint < 128 ? static_cast<char>(c.codepoint) : '#';
  return s;
}

TEST(RichText, TagsSetSizeBoldItalicAndColour) {
  const platform::Color grey{0.2f, 0.2f, 0.2f, 1};
  const auto chars =
      ParseRichText("a<size=9>b</size><b>c</b><i>d</i><color=#ff0000>e</color>f", 14, grey);
  // Asserted first because the checks below index by position: 0 is "a" and 5 is "f". Both lie
  // outside the tags and must carry the size and colour passed in, which shows that each closing
  // tag restores the earlier style.
  ASSERT_EQ(Plain(chars), "abcdef");
  EXPECT_EQ(chars[0].size, 14);
  EXPECT_EQ(chars[1].size, 9);
  EXPECT_TRUE(chars[2].bold);
  EXPECT_FALSE(chars[3].bold);
  EXPECT_TRUE(chars[3].italic);
  EXPECT_EQ(chars[4].color, (platform::Color{1, 0, 0, 1}));
  EXPECT_EQ(chars[5].color, grey);
  EXPECT_EQ(chars[5].size, 14);
}

TEST(RichText, ValuesMayBeQuoted) {
  // As the score sign and the point popups write their headings.
  const auto chars = ParseRichText("<color=\"#AAAA00\"><size=\"20\">A</size></color>b", 14,
                                   platform::Color::white());
  ASSERT_EQ(Plain(chars), "Ab");
  EXPECT_EQ(chars[0].size, 20);
  EXPECT_NEAR(chars[0].color.r, 0xAA / 255.0f, 1e-6f);
  EXPECT_EQ(chars[1].size, 14);
  // An empty quoted value makes the tag invalid, so the whole tag stays in the text, quotes
  // included.
  EXPECT_EQ(Plain(ParseRichText("<size=\"\">x", 14, platform::Color::white())), "<size=\"\">x");
}

TEST(RichText, WhatIsNotMarkupStaysAsWritten) {
  const platform::Color white = platform::Color::white();
  EXPECT_EQ(Plain(ParseRichText("<u>x</u>", 14, white)), "<u>x</u>");
  EXPECT_EQ(Plain(ParseRichText("a < b", 14, white)), "a < b");
  EXPECT_EQ(Plain(ParseRichText("<size=big>x", 14, white)), "<size=big>x");
  // Closings of known tags vanish even when nothing is open, whereas the unknown <u> above is kept
  // as text.
  EXPECT_EQ(Plain(ParseRichText("</b></size>x", 14, white)), "x") << "stray closings do no harm";
  // Names of the class list: one letter per UTF-8 sequence.
  EXPECT_EQ(ParseRichText("\xC3\x89lodie", 14, white).size(), 6u);
  // The two bytes C3 89 form one code point: (0x03 << 6) | 0x09 = 0xC9. The name above therefore
  // has seven bytes but six characters.
  EXPECT_EQ(ParseRichText("\xC3\x89", 14, white)[0].codepoint, 0xC9u);
}

// Baking the atlas is done once for the suite, and the tests share the result. They only lay text
// out with it, so none can disturb another.
class Layout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font = new render::FontAtlas();
    font->Bake(render::FontAtlas::DefaultPath(false), render::FontAtlas::DefaultPath(true));
  }
  static void TearDownTestSuite() { delete font; }
  static render::FontAtlas* font;
};
render::FontAtlas* Layout::font = nullptr;

TEST_F(Layout, LongTextsWrapToTheWidthAndShrinkToTheHeight) {
  const std::string card =
      "This sea urchin hides in crevices by day and comes out at night to graze algae from the "
      "reef. Its long, hollow spines are brittle and mildly venomous.";
  const auto chars = ParseRichText(card, 22, platform::Color::white());
  render::TextLayout wide, narrow, short_;
  // The two numbers are the rectangle's width and height, and 0 means no limit in that direction.
  // With neither set, the card stays on one line.
  render::LayoutText(chars, *font, 0, 0, wide);
  render::LayoutText(chars, *font, 300, 0, narrow);
  render::LayoutText(chars, *font, 300, 60, short_);
  EXPECT_EQ(wide.lines, 1);
  EXPECT_GT(narrow.lines, 3);
  EXPECT_LE(narrow.width, 300.5f);
  // With no height limit, wrapping alone is enough and the text keeps its full size. Shrinking
  // starts only when the wrapped block is too tall, as in the 60 high case.
  EXPECT_FLOAT_EQ(narrow.scale, 1);
  EXPECT_LT(short_.scale, 1);
  EXPECT_LE(short_.height, 60.5f);
  // Glyph positions are relative to the rectangle's centre, so a width of 300 spans -150 to 150.
  // The extra half unit allows for rounding.
  for (const auto& g : narrow.glyphs) {
    EXPECT_GE(g.x0, -150.5f);
    EXPECT_LE(g.x1, 150.5f);
  }
}

TEST_F(Layout, LinesBreakAtNewlinesAndTheBlockIsCentred) {
  render::TextLayout two;
  render::LayoutText(ParseRichText("VIEW\nHUNT", 11, platform::Color::white()), *font, 0, 0, two);
  EXPECT_EQ(two.lines, 2);
  ASSERT_EQ(two.glyphs.size(), 8u);
  // y grows upwards, so the top is the largest y1 and the bottom the smallest y0. Both start
  // beyond any real value so that the first glyph replaces them.
  float top = -1e9f, bottom = 1e9f;
  for (const auto& g : two.glyphs) {
    top = std::max(top, g.y1);
    bottom = std::min(bottom, g.y0);
  }
  EXPECT_NEAR(top, -bottom, 3.0f) << "centred about the rectangle's middle";
  // The newline makes no glyph, so index 4 is the "H" that opens the second line.
  EXPECT_GT(two.glyphs[0].y0, two.glyphs[4].y1) << "the first line sits above the second";
}

TEST_F(Layout, TabsLineTheScoreColumnsUp) {
  // The score tables pad their ranks, then tab to the scores: the scores line up, whatever the
  // rank's width, and a tab draws nothing.
  render::TextLayout table;
  render::LayoutText(ParseRichText(" 2.\t\t52383\n10.\t\t52383", 16, platform::Color::white()),
                     *font, 0, 0, table);
  // Spaces and tabs make no glyphs: the first row has 7 ("2." and five digits), the second 8. The
  // scores therefore start at index 2 and at 7 + 3 = 10.
  ASSERT_EQ(table.glyphs.size(), 15u);
  EXPECT_NEAR(table.glyphs[2].x0, table.glyphs[10].x0, 0.5f);
}

TEST(FontAtlasTest, AMissingFontIsBoxedNotLost) {
  render::FontAtlas font;
  font.Bake("/nonexistent/Font.ttf", "/nonexistent/Bold.ttf");
  EXPECT_TRUE(font.placeholder());
  render::TextLayout layout;
  render::LayoutText(ParseRichText("REEFSCOPE", 16, platform::Color::white()), font, 0, 0, layout);
  EXPECT_EQ(layout.glyphs.size(), 9u) << "every letter still takes its place, as a box";
}

TEST(FontAtlasTest, NamesFromEveryScriptOfTheClassListAreDrawnInTheirOwnLetters) {
  // Has to exist before Bake, or the warnings logged while baking would be missed.
  platform::LogCapture log;
  render::FontAtlas font;
  font.Bake(render::FontAtlas::DefaultPath(false), render::FontAtlas::DefaultPath(true));
  ASSERT_FALSE(font.placeholder());
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u) << "every letter fits the atlas";
  // An unknown letter is the question mark's own entry.
  const auto unknown = [&](bool bold) { return &font.Find('?', bold); };
  for (const char* name : {"Иван Петров", "Σοφία Παπαδάκη", "Nguyễn Thị Đào", "Trương Ưng",
                           "Zoë Ångström", "Łukasz Żółć"})
    for (const bool bold : {false, true})
      for (const StyledChar& c : ParseRichText(name, 14, platform::Color::white()))
        if (c.codepoint != ' ') {
          // Compares addresses, not shapes: Find returns a reference to the atlas entry, so a
          // letter that fell back has the very address of the question mark's entry. Regular and
          // bold are looked up separately, as a letter may be missing from just one.
          EXPECT_NE(&font.Find(c.codepoint, bold), unknown(bold))
              << name << ": U+" << std::hex << c.codepoint << (bold ? " (bold)" : "");
        }
}

}  // namespace

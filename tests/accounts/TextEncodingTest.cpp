// Repairing names that went through the wrong text encoding.
#include <gtest/gtest.h>

#include "accounts/TextEncoding.h"
#include "accounts/TidemarkAccounts.h"

namespace {

TEST(TextEncodingTest, UndoEncodingMistakeRepairsUtf8ReadAsASingleByteEncoding) {
  const struct {
    const char* mangled;
    TextEncoding mistake;
    TextEncoding correction;
    const char* repaired;
  } cases[] = {
      {"JosÃ©", TextEncoding::Latin1, TextEncoding::UTF8, "José"},
      {"JosÃ©", TextEncoding::Windows1252, TextEncoding::UTF8, "José"},
      // U+2019 is E2 80 99; 0x80 and 0x99 are "€" and "™" only in Windows-1252.
      {"Oâ€™Brien", TextEncoding::Windows1252, TextEncoding::UTF8, "O’Brien"},
      {"Oâ€™Brien", TextEncoding::Latin1, TextEncoding::UTF8, "O\xEF\xBF\xBD??Brien"},
      // Names that were fine pass a UTF-8 round trip unchanged (the default encoding here).
      {"Zúñiga", DefaultTextEncoding(), TextEncoding::UTF8, "Zúñiga"},
      {"Zúñiga", TextEncoding::UTF8, TextEncoding::Latin1, "ZÃºÃ±iga"},
      {"Zúñiga", TextEncoding::ASCII, TextEncoding::UTF8, "Z??iga"},
      {"Zoë", TextEncoding::UTF8, TextEncoding::ASCII, "Zo\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TidemarkAccounts::UndoEncodingMistake(c.mangled, c.mistake, c.correction), c.repaired)
        << c.mangled;
  EXPECT_EQ(DefaultTextEncoding(), TextEncoding::UTF8);
}

TEST(TextEncodingTest, DecodeFromUtf8TakesEachCharacterAsOneByte) {
  const struct {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"\u00C3\u00A9", "é"},  // the characters 0xC3 0xA9 are the bytes of é
      {"Ren\u00C3\u00A9e", "Renée"},
      {"plain", "plain"},
      {"\u01C3\u01A9", "é"},                         // only the low 8 bits count
      {"\u00C3", "\xEF\xBF\xBD"},                    // a cut-off sequence reads as U+FFFD
      {"\u00E9", "\xEF\xBF\xBD"},                    // é alone is no UTF-8 byte sequence
      {"\u00C0\u00AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong "/" is refused
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TidemarkAccounts::DecodeFromUtf8(c.text), c.decoded) << c.text;
}

TEST(TextEncodingTest, BrokenUtf8InputReadsAsReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8CodePoints("a\xC3("), (std::vector<uint32_t>{'a', 0xFFFD, '('}));
  EXPECT_EQ(DecodeUtf8CodePoints("\xED\xA0\x80"), (std::vector<uint32_t>{0xFFFD, 0xFFFD, 0xFFFD}));
  EXPECT_EQ(DecodeUtf8CodePoints("\xF0\x9F\x90\xA0"), (std::vector<uint32_t>{0x1F420}));
  EXPECT_EQ(EncodeUtf8CodePoints({0x1F420, 0xD800}), "\xF0\x9F\x90\xA0\xEF\xBF\xBD");
  // Every Windows-1252 byte reads as something and encodes back to itself.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(EncodeText(DecodeBytes(all, TextEncoding::Windows1252), TextEncoding::Windows1252),
            all);
  EXPECT_EQ(EncodeText(DecodeBytes(all, TextEncoding::Latin1), TextEncoding::Latin1), all);
}

}  // namespace

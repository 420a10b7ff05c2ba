/*
 * Holds the JSON helpers to what callers can count on: parsing gives one whole document or an
 * empty result, members read as trimmed text, and escaped text parses back unchanged. Tests that
 * use a parsed document assert it first, since an empty result must not be dereferenced. Escaping
 * is checked both against fixed spellings and by a round trip through the parser.
 */
#include "platform/base/Json.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ValueAsText, ReadsEachKindOfMemberAsText) {
  const auto doc = ParseJson(R"({
    "text": "abc", "one": 1, "oneText": "1", "yes": true, "nothing": null, "decimal": 1.5,
    "nested": {"b": "c", "n": 2}, "list": ["a", 1], "padded": "  x  ", "empty": "",
    "blanks": "   ", "quoted": "a\"b", "wideBlanks": "\u00a0name\u3000", "inner": "a  b"
  })");
  ASSERT_TRUE(doc);
  // Values go through a compact dump whose quotes become blanks, then get trimmed: ["a", 1] gives
  // "[ a ,1]". Trimming also takes the no-break and ideographic spaces. A null reads as "null", an
  // absent member as empty.
  const struct {
    const char* member;
    const char* text;
  } cases[] = {
      {"text", "abc"},
      {"one", "1"},
      {"oneText", "1"},
      {"yes", "true"},
      {"nothing", "null"},
      {"decimal", "1.5"},
      {"nested", "{ b : c , n :2}"},
      {"list", "[ a ,1]"},
      {"padded", "x"},
      {"empty", ""},
      {"blanks", ""},
      {"quoted", "a\\ b"},  // the escape's backslash stays; only the quotes become blanks
      {"wideBlanks", "name"},
      {"inner", "a  b"},
      {"absent", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ValueAsText(*doc, c.member), c.text) << c.member;
}

TEST(ValueAsText, NonObjectsHaveNoMembers) {
  for (const char* text : {"[1,2]", R"("text")", "3", "null"}) {
    const auto doc = ParseJson(text);
    ASSERT_TRUE(doc) << text;
    EXPECT_EQ(ValueAsText(*doc, "0"), "") << text;
  }
}

TEST(TextOf, NeverThrowsOnTextThatIsNotUtf8) {
  // The stray byte becomes U+FFFD, which is three bytes in UTF-8.
  EXPECT_EQ(TextOf(Json("ab\xff")), "ab\xEF\xBF\xBD");
}

TEST(ParseJson, RefusesAnythingButOneDocument) {
  for (const char* text : {"", "{", R"({"a":1} x)", "nul", R"({"a":})", "\"\xff\""})
    EXPECT_FALSE(ParseJson(text)) << text;
}

TEST(ParseJson, KeepsMemberOrder) {
  // Keys sorted by name would put apple first.
  const auto doc = ParseJson(R"({"zebra":1,"apple":2,"mango":3})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->dump(), R"({"zebra":1,"apple":2,"mango":3})");
}

// The row starting with a zero byte passes its length, because a plain C string would end there.
TEST(JsonEscape, EscapesOnlyQuotesBackslashesAndControlCharacters) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain text", "plain text"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\dive", "C:\\\\dive"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"\b\f", "\\b\\f"},
      {std::string("\x00\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
      {"\x7f", "\x7f"},
      {"Whātua 珊瑚", "Whātua 珊瑚"},
      {"/", "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonEscape(c.in), c.out) << c.in;
}

TEST(JsonEscape, EveryControlCharacterReadsBackUnchanged) {
  std::string all;
  for (int c = 0; c < 0x20; ++c) all += static_cast<char>(c);
  all += "\"\\ end";
  const auto back = ParseJson("\"" + JsonEscape(all) + "\"");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get<std::string>(), all);
}

}  // namespace
}  // namespace platform

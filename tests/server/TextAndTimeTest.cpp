// The small readers and writers the services are built on: ticks, url-encoded bodies, journal
// wording.

#include <gtest/gtest.h>

#include "server/HttpHelpers.h"
#include "server/JournalText.h"
#include "server/Text.h"
#include "server/Ticks.h"

namespace server_test {
namespace {

// A tick is 100 nanoseconds, and the text is cut to whole seconds, not rounded: the leap-day case
// lies 9,999,999 ticks into its second and still reads 56.
TEST(TicksTest, TicksReadAsUtcDates) {
  struct Case {
    int64_t ticks;
    const char* text;
  };
  const Case cases[] = {
      {0, "0001-01-01 00:00:00 UTC"},
      {server::kUnixEpochTicks, "1970-01-01 00:00:00 UTC"},
      {638396640000000000LL, "2024-01-01 00:00:00 UTC"},
      {638448068969999999LL, "2024-02-29 12:34:56 UTC"},  // a leap day, just before 12:34:57
      {server::kMaxTicks, "9999-12-31 23:59:59 UTC"},
  };
  for (const Case& c : cases) EXPECT_EQ(server::TicksToUtcText(c.ticks), c.text) << c.ticks;
}

// One tick above kMaxTicks is refused although it fits an int64_t, and the twenty-digit text must
// be refused instead of overflowing.
TEST(TicksTest, OnlyPlainDecimalTicksAreAccepted) {
  EXPECT_EQ(server::ParseTicks("638396640000000000"), 638396640000000000LL);
  EXPECT_EQ(server::ParseTicks("3155378975999999999"), server::kMaxTicks);
  for (const char* bad :
       {"", "-1", "+5", "12a", " 12", "3155378976000000000", "99999999999999999999"}) {
    EXPECT_FALSE(server::ParseTicks(bad)) << bad;
  }
}

// An eighteen-digit number fits an int64_t whatever its digits, so the limit keeps ids from
// overflowing. Leading zeros pass: 0042 gives 42.
TEST(IdTest, RecordIdsAreOneToEighteenPlainDigits) {
  EXPECT_EQ(server::ParseId("0"), 0);
  EXPECT_EQ(server::ParseId("0042"), 42);
  EXPECT_EQ(server::ParseId("999999999999999999"), 999999999999999999LL);
  for (const char* bad : {"", "-1", "+5", "12a", " 12", "1.0", "1000000000000000000"})
    EXPECT_FALSE(server::ParseId(bad)) << bad;
}

TEST(UrlEncodedTest, BodiesSplitIntoDecodedFields) {
  using server::Fields;
  struct Case {
    const char* body;
    Fields fields;
  };
  // In the second case %41 becomes A, the bare + a blank, and %2B a + that is not turned into a
  // blank again. Empty pieces between two & vanish, the first = ends the name, and a stray %
  // stays.
  const Case cases[] = {
      {"sceneId=vrdive&startTime=638396640000000000",
       {{"sceneId", "vrdive"}, {"startTime", "638396640000000000"}}},
      {"a=%41+b%2Bc", {{"a", "A b+c"}}},
      {"flag&&x=", {{"flag", ""}, {"x", ""}}},
      {"a=1=2&b=100%", {{"a", "1=2"}, {"b", "100%"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(server::ParseUrlEncoded(c.body), c.fields) << c.body;
}

// VRBOAT shows that capitals do not matter for a known scene. An unknown level or scene falls back
// to text holding its own value.
TEST(JournalTextTest, PyramidLevelsAndScenesReadAsTheGameNamesThem) {
  EXPECT_EQ(server::PyramidLevelName("1"), "Producer");
  EXPECT_EQ(server::PyramidLevelName("2"), "Primary Consumer");
  EXPECT_EQ(server::PyramidLevelName("3"), "Secondary Consumer");
  EXPECT_EQ(server::PyramidLevelName("4"), "Tertiary Consumer");
  EXPECT_EQ(server::PyramidLevelName("7"), "food-pyramid level 7");
  EXPECT_EQ(server::ActivityOfScene("vrsites"), "Sites");
  EXPECT_EQ(server::ActivityOfScene("VRBOAT"), "Boat");
  EXPECT_EQ(server::ActivityOfScene("tag"), "Tag");
  EXPECT_EQ(server::ActivityOfScene("reef-lab"), "reef-lab");
}

}  // namespace
}  // namespace server_test

// Names and codes change case by Unicode's rules, whatever their script.
#include <gtest/gtest.h>

#include "platform/base/TextCase.h"

namespace {

TEST(TextCaseTest, CapitalsAndSmallLettersInEveryScript) {
  const struct {
    const char* text;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"lia reefton", "LIA REEFTON", "lia reefton"},
      {"José Ñúñez", "JOSÉ ÑÚÑEZ", "josé ñúñez"},
      {"Straße", "STRASSE", "straße"},
      {"Иван Петров", "ИВАН ПЕТРОВ", "иван петров"},
      {"Σοφία Παπαδάκη", "ΣΟΦΊΑ ΠΑΠΑΔΆΚΗ", "σοφία παπαδάκη"},
      {"ΟΔΥΣΣΕΑΣ", "ΟΔΥΣΣΕΑΣ", "οδυσσεας"},  // a final sigma at the end of the word
      {"Nguyễn Thị Đào", "NGUYỄN THỊ ĐÀO", "nguyễn thị đào"},
      {"AB3CD", "AB3CD", "ab3cd"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::UpperCase(c.text), c.upper) << c.text;
    EXPECT_EQ(platform::LowerCase(c.text), c.lower) << c.text;
  }
}

}  // namespace

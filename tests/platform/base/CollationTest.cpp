// Names compared as a reader expects: base letters first, then accents, then case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Collation.h"

using platform::CompareCultureAware;
using platform::CultureAwareLess;

namespace {

int Sign(int v) {
  return (v > 0) - (v < 0);
}

TEST(CollationTest, PairsSortAsAReaderExpects) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"Ábrego", "Adams"},   // accents do not move a name out of its letter
      {"abrego", "Ábrego"},  // ... but break ties
      {"Zuniga", "Zúñiga"},
      {"Zúñiga", "Zunz"},
      {"Øberg", "Olsen"},     // ø sorts as o
      {"Strasse", "Straße"},  // ß as ss, after the plain spelling
      {"Straße", "Strassen"},
      {"Aeby", "Ægir"},  // æ as ae
      {"Ægir", "Afton"},
      {"Oates", "O'Brien"},  // apostrophes and hyphens do not count ...
      {"O'Brien", "Ochoa"},
      {"Obrien", "O'Brien"},  // ... except to order otherwise equal names
      {"Smithers", "Smith-Jones"},
      {"de la Cruz", "Dean"},  // a blank sorts before any letter
      {"de la Cruz", "Delacroix"},
      {"a", "A"},  // lower case first, only as a tie-break
      {"A", "b"},
      {"Ångström", "Angus"},
      {"Čapek", "Cole"},
      {"Łukasz", "Lynn"},
      {"9", "A"},  // digits before letters
      {"", "a"},
      {"Zed", "Ωmega"},       // other scripts after Latin letters
      {"e\u0301", "\u00E9"},  // the two spellings of é differ only in the last resort
      {"Đặng", "Dương"},      // Vietnamese: đ sorts with the d's, tone marks as accents
      {"Đỗ", "Dương"},
      {"Le", "Lê"},
      {"Lê", "Lý"},
      {"Ngô", "Nguyễn"},
      {"Ivanova", "Иванов"},  // Cyrillic after Latin
      {"Ёлкин", "Ефимов"},    // ё sorts with the е's
      {"Ефимов", "Жуков"},
      {"иванов", "Иванов"},
      {"Ωmega", "Петров"},  // Greek before Cyrillic, as the root order of scripts has them
      {"Αλέξης", "Βασίλης"},
      {"Παπαδόπουλος", "Παππάς"},
      {"σοφία", "Σοφία"},  // one case rule for every script: lower before upper
  };
  for (const auto& c : cases) {
    EXPECT_LT(CompareCultureAware(c.before, c.after), 0) << c.before << " / " << c.after;
    EXPECT_GT(CompareCultureAware(c.after, c.before), 0) << c.after << " / " << c.before;
  }
}

TEST(CollationTest, OrderIsTotalAndConsistent) {
  const std::vector<std::string> names = {
      "Zúñiga", "zuniga", "Zuniga",  "ZUNIGA",  "Zuñiga",  "O'Neil", "ONeil", "O-Neil",
      "oneil",  "Straße", "STRASSE", "strasse", "e\u0301", "\u00E9", "E",     "e",
      "",       " ",      "-",       "\xFF",    "\xFE",    "Ábrego", "Abrego"};
  for (const auto& a : names) {
    EXPECT_EQ(CompareCultureAware(a, a), 0) << a;
    for (const auto& b : names) {
      if (a == b) continue;
      const int ab = Sign(CompareCultureAware(a, b));
      EXPECT_NE(ab, 0) << a << " / " << b;
      EXPECT_EQ(ab, -Sign(CompareCultureAware(b, a))) << a << " / " << b;
      for (const auto& c : names) {  // transitive, so std::sort may rely on it
        if (ab < 0 && CompareCultureAware(b, c) < 0) {
          EXPECT_LT(CompareCultureAware(a, c), 0) << a << " < " << b << " < " << c;
        }
      }
    }
  }
}

TEST(CollationTest, ClassListSortsByLetterNotByByte) {
  std::vector<std::string> lastNames = {"Zúñiga", "Ortiz",   "Ábrego", "de la Cruz",
                                        "Éclair", "Dean",    "Øberg",  "Ochoa",
                                        "Adams",  "O'Brien", "Zuniga", "Eames"};
  std::sort(lastNames.begin(), lastNames.end(), CultureAwareLess{});
  EXPECT_EQ(lastNames,
            (std::vector<std::string>{"Ábrego", "Adams", "de la Cruz", "Dean", "Eames", "Éclair",
                                      "Øberg", "O'Brien", "Ochoa", "Ortiz", "Zuniga", "Zúñiga"}));
}

TEST(CollationTest, NamesFromEveryScriptSortByTheirOwnLetters) {
  std::vector<std::string> lastNames = {"Trần",    "Петров", "Παππάς", "Ортиз",  "Nguyễn", "Αλέξης",
                                        "Иванова", "Đặng",   "Reyes",  "Ωρολόι", "Ngô"};
  std::sort(lastNames.begin(), lastNames.end(), CultureAwareLess{});
  EXPECT_EQ(lastNames,
            (std::vector<std::string>{"Đặng", "Ngô", "Nguyễn", "Reyes", "Trần", "Αλέξης", "Παππάς",
                                      "Ωρολόι", "Иванова", "Ортиз", "Петров"}));
}

TEST(CollationTest, SameNameIgnoresWhatItsMatchSays) {
  using platform::NameMatch;
  using platform::SameName;
  const struct {
    const char* a;
    const char* b;
    bool letters;
    bool accents;
  } cases[] = {
      {"lia reefton", "LIA REEFTON", true, true},
      {"zoe ortiz", "ZOË ORTIZ", true, false},
      {"ZOË ORTIZ", "zoë ortiz", true, true},
      {"obrien", "O'Brien", true, true},
      {"иван петров", "ИВАН ПЕТРОВ", true, true},
      {"σοφία", "ΣΟΦΊΑ", true, true},
      {"σοφια", "ΣΟΦΊΑ", true, false},
      {"nguyen", "Nguyễn", true, false},
      {"Lia Reefton", "Lia Reef", false, false},
      {"Ana", "Ann", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameName(c.a, c.b, NameMatch::Letters), c.letters) << c.a << " / " << c.b;
    EXPECT_EQ(SameName(c.a, c.b, NameMatch::LettersAndAccents), c.accents) << c.a << " / " << c.b;
  }
}

}  // namespace

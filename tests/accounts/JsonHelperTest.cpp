// Lists of records to the "Items" JSON text and back.
#include <gtest/gtest.h>

#include "accounts/AccountRecords.h"
#include "accounts/JsonHelper.h"

namespace {

// A record with every kind of field the mapping knows, fields deliberately not in name order.
struct Entry {
  // The initial values matter: reading leaves them in place for members that are missing or of the
  // wrong type.
  int score = 0;
  int percentFound = 0;
  float timeSpent = 0;
  std::string playerName;
  bool finished = false;
  std::optional<std::string> note;
  std::vector<TidemarkUser> crew;
};
// The order given here is the order in which ToJson writes the fields.
REEFSCOPE_JSON_FIELDS(Entry, score, percentFound, timeSpent, playerName, finished, note, crew);

TEST(JsonHelperTest, CompactTextIsItemsWithFieldsInDeclaredOrder) {
  Entry entry;
  entry.score = 120;
  entry.percentFound = 75;
  // 1.1 has no exact float value. Widened to double it would print as 1.10000002384..., so the
  // expected "1.1" checks that the short form is written.
  entry.timeSpent = 1.1f;
  entry.playerName = "Lia \"Fin\" Reefton";
  entry.crew = {{"3", "Kai", "Ōta"}};
  EXPECT_EQ(JsonHelper::ToJson(std::vector<Entry>{entry}),
            R"({"Items":[{"score":120,"percentFound":75,"timeSpent":1.1,)"
            R"("playerName":"Lia \"Fin\" Reefton","finished":false,"note":null,)"
            R"("crew":[{"id":"3","firstName":"Kai","lastName":"Ōta"}]}]})");
}

TEST(JsonHelperTest, RoundTripsKeepEveryField) {
  Entry a;
  a.score = -5;
  // 93.25 is exact in binary, so the round trip has no rounding to hide behind.
  a.timeSpent = 93.25f;
  a.playerName = "Zúñiga";
  a.finished = true;
  a.note = "";  // an empty note is a note, unlike none
  Entry b;
  b.crew = {{"1", "Ana", "Ábrego"}, {"2", "Bo", ""}};

  for (const bool pretty : {false, true}) {
    const std::string text = JsonHelper::ToJson(std::vector<Entry>{a, b}, pretty);
    // The texts of both records hold no line break, so a newline can only come from the pretty
    // layout.
    EXPECT_EQ(text.find('\n') != std::string::npos, pretty);
    const auto back = JsonHelper::FromJson<Entry>(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].score, -5);
    EXPECT_FLOAT_EQ(back[0].timeSpent, 93.25f);
    EXPECT_EQ(back[0].playerName, "Zúñiga");
    EXPECT_TRUE(back[0].finished);
    EXPECT_EQ(back[0].note, std::optional<std::string>(""));
    EXPECT_FALSE(back[1].note.has_value());
    ASSERT_EQ(back[1].crew.size(), 2u);
    EXPECT_EQ(back[1].crew[0].ToString(), "ID: 1 Ana Ábrego");
  }

  // An optional list has to survive in both states: absent in the course, filled in the section.
  TidemarkCourse course;
  course.course_id = "C-17";
  GoogleClassroomSection withStudents;
  withStudents.students = std::vector<std::string>{"s1", "s2"};
  const auto courses =
      JsonHelper::FromJson<TidemarkCourse>(JsonHelper::ToJson(std::vector{course}));
  ASSERT_EQ(courses.size(), 1u);
  EXPECT_EQ(courses[0].course_id, "C-17");
  EXPECT_FALSE(courses[0].students.has_value());
  const auto sections =
      JsonHelper::FromJson<GoogleClassroomSection>(JsonHelper::ToJson(std::vector{withStudents}));
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].students, withStudents.students);
}

TEST(JsonHelperTest, EmptyListIsAnEmptyItemsArray) {
  EXPECT_EQ(JsonHelper::ToJson(std::vector<TidemarkUser>{}), R"({"Items":[]})");
  // Pretty text indents by four spaces but keeps an empty array on one line.
  EXPECT_EQ(JsonHelper::ToJson(std::vector<TidemarkUser>{}, true), "{\n    \"Items\": []\n}");
  EXPECT_TRUE(JsonHelper::FromJson<TidemarkUser>(R"({"Items":[]})").empty());
}

TEST(JsonHelperTest, UnreadableTextGivesAnEmptyList) {
  // Among these are a bare array, a key in the wrong case, an object where the list should be, a
  // text cut off midway, and bytes that are not UTF-8. Each must give an empty list rather than
  // throw, and the cut-off text does not yield its first record.
  for (const char* text : {"", "not json", "[1,2]", R"({"items":[]})", R"({"Items":{}})",
                           R"({"Items":[{"id":"1"})", "\xff\xfe"}) {
    EXPECT_TRUE(JsonHelper::FromJson<TidemarkUser>(text).empty()) << text;
  }
}

TEST(JsonHelperTest, MissingOrMistypedMembersKeepInitialValues) {
  // The number 40.0 is accepted for an int, while a text for an int, null for a float and a number
  // for a text leave the fields alone. An unknown member is ignored.
  const auto entries = JsonHelper::FromJson<Entry>(
      R"({"Items":[{"score":"high","percentFound":40.0,"timeSpent":null,"playerName":7,)"
      R"("unknown":1,"crew":[{"id":"9"},3,null]},"not a record",{}]})");
  ASSERT_EQ(entries.size(), 2u);  // the text entry is no record and is left out
  EXPECT_EQ(entries[0].score, 0);
  EXPECT_EQ(entries[0].percentFound, 40);
  EXPECT_EQ(entries[0].timeSpent, 0);
  EXPECT_EQ(entries[0].playerName, "");
  // Inside a nested list the same rule holds: 3 and null are no records and are dropped, and the
  // record with only an id keeps empty names.
  ASSERT_EQ(entries[0].crew.size(), 1u);
  EXPECT_EQ(entries[0].crew[0].id, "9");
  EXPECT_EQ(entries[0].crew[0].lastName, "");
  // An empty object still counts as a record, with all its initial values, unlike the text before
  // it.
  EXPECT_EQ(entries[1].score, 0);
}

}  // namespace

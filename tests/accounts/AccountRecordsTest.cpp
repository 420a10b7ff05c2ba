// Names and flags derived from the account and roster records.
#include <gtest/gtest.h>

#include "accounts/AccountRecords.h"

namespace {

// The braces fill id, given name and family name in that order; ToString puts the id in front of
// the same joined name.
TEST(AccountRecordsTest, MemberNamesJoinGivenAndFamilyName) {
  TidemarkUser user{"42", "Lia", "Reefton"};
  EXPECT_EQ(user.firstAndLastName(), "Lia Reefton");
  EXPECT_EQ(user.fullname(), "Lia Reefton");
  EXPECT_EQ(user.ToString(), "ID: 42 Lia Reefton");
}

// The one blank is the separator between two empty names, so a check for an empty string would not
// notice that an account has no name. A new record also carries neither role.
TEST(AccountRecordsTest, AccountWithoutNamesHasAOneBlankFullName) {
  TidemarkCurrentUserData account;
  EXPECT_EQ(account.fullName(), " ");
  EXPECT_EQ(account.firstAndLastName(), " ");
  EXPECT_FALSE(account.code.has_value());
  EXPECT_FALSE(account.access_token.has_value());
  EXPECT_FALSE(account.IsTeacher());
  EXPECT_FALSE(account.IsStudent());
  EXPECT_EQ(TidemarkCurrentUserData::TEACHER, "teacher");
  EXPECT_EQ(GoogleClassroomUserData::STUDENT, "student");
}

// The match is a substring search that ignores case: "INACTIVE" counts because it ends in
// "ACTIVE", and the trailing blank in "Active " does no harm.
TEST(AccountRecordsTest, IsActiveWhenTheStateContainsActiveInAnyCase) {
  const struct {
    const char* state;
    bool active;
  } cases[] = {{"active", true},  {"ACTIVE", true},    {"INACTIVE", true},
               {"Active ", true}, {"ARCHIVED", false}, {"", false}};
  for (const auto& c : cases) {
    TidemarkCourse course;
    course.status = c.state;
    // The two records keep the state text in differently named fields, status and active, yet must
    // judge it alike.
    GoogleClassroomSection section;
    section.active = c.state;
    EXPECT_EQ(course.IsActive(), c.active) << c.state;
    EXPECT_EQ(section.IsActive(), c.active) << c.state;
  }
  EXPECT_FALSE(TidemarkCourse{}.IsActive());  // the class-code client never fills the state
}

// Without a section the result is the bare name, with no size tag and no leading line break.
TEST(AccountRecordsTest, ClassSelectionNamePutsTheSectionAboveInSmallerType) {
  TidemarkCourse course;
  course.name = "Marine Biology";
  EXPECT_EQ(course.NameForClassSelection(), "Marine Biology");
  course.section = "Period 3";
  EXPECT_EQ(course.NameForClassSelection(), "<size=11>Period 3</size>\nMarine Biology");

  GoogleClassroomSection section;
  section.name = "Marine Biology";
  section.section = "Period 3";
  EXPECT_EQ(section.NameForClassSelection(), "<size=11>Period 3</size>\nMarine Biology");
}

// The full name deliberately differs from the joined parts, so building "Lia Reefton" from them
// would fail here. The teacher has no parts at all and still gets a name.
TEST(AccountRecordsTest, GoogleNamesAreTheServicesFullName) {
  GoogleClassroomStudent student;
  student.firstName = "Lia";
  student.lastName = "Reefton";
  student.fullname = "Dr. Lia M. Reefton";
  EXPECT_EQ(student.firstAndLastName(), "Dr. Lia M. Reefton");
  GoogleClassroomTeacher teacher;
  teacher.fullname = "Ms. Kai";
  EXPECT_EQ(teacher.firstAndLastName(), "Ms. Kai");
}

TEST(AccountRecordsTest, ToStudentCopiesIdentity) {
  TidemarkCurrentUserData account;
  account.id = "7";
  account.firstName = "Ana";
  account.lastName = "Ábrego";
  account.email = "ana@school.example";
  const TidemarkUser member = account.ToStudent();
  EXPECT_EQ(member.id, "7");
  EXPECT_EQ(member.firstAndLastName(), "Ana Ábrego");

  // The full name holds a middle name that the parts lack, which shows it is copied and not
  // rebuilt. The source spells the field fullName, the student fullname.
  GoogleClassroomUserData google;
  google.id = "g-1";
  google.firstName = "Ana";
  google.lastName = "Ábrego";
  google.fullName = "Ana María Ábrego";
  google.pictureUrl = "https://photos.example/ana.png";
  google.email = "ana@school.example";
  google.hd = "school.example";
  const GoogleClassroomStudent student = google.ToStudent();
  EXPECT_EQ(student.id, "g-1");
  EXPECT_EQ(student.firstName, "Ana");
  EXPECT_EQ(student.lastName, "Ábrego");
  EXPECT_EQ(student.fullname, "Ana María Ábrego");
  EXPECT_EQ(student.pictureUrl, "https://photos.example/ana.png");
  EXPECT_EQ(student.email, "ana@school.example");
  EXPECT_EQ(google.firstAndLastName(), "Ana María Ábrego");
}

}  // namespace

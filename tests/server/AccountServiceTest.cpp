// The class-code sign-in: "/quick_class" answers the class, students and teachers.

#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "server/SeedFile.h"

namespace server_test {
namespace {

using nlohmann::json;

TEST_F(ServerTest, QuickClassAnswersTheClassWhateverTheCodesLetterCase) {
  // Lower case, upper case, and mixed case with spaces around it must all find the same class.
  for (const char* code : {"ab3cd", "AB3CD", " Ab3cD "}) {
    SCOPED_TRACE(code);
    httplib::Result result = PostForm("/quick_class", {{"quick_code", code}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    json answer = Json(result);
    const json& course = answer["course"];
    EXPECT_EQ(course["course_id"], kCourse);
    EXPECT_EQ(course["title"], "Reef Biology");
    EXPECT_TRUE(course.contains("id"));
    ASSERT_EQ(answer["teachers"].size(), 1u);
    // Ids are not fixed in advance, so the owner is checked against the id of the one teacher
    // listed.
    EXPECT_EQ(course["owner_id"], answer["teachers"][0]["id"]);
    // The object comparison that follows takes the id from the answer itself. It thus leaves the
    // id's value open but still fails if a student carries a further field or lacks one.
    ASSERT_EQ(answer["students"].size(), 3u);
    // Students in the order they were added, with the accented name as UTF-8.
    EXPECT_EQ(answer["students"][1], (json{{"id", answer["students"][1]["id"]},
                                           {"first_name", "Élodie"},
                                           {"last_name", "Ábrego"}}));
    EXPECT_EQ(answer["students"][0]["first_name"], "Noa");
  }
}

TEST_F(ServerTest, QuickClassWithAnUnknownCodeAnswersCourseFalse) {
  httplib::Result result = PostForm("/quick_class", {{"quick_code", "zz9zz"}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  // An unknown code is a normal answer with status 200, not an HTTP error. The client tells it by
  // "course" being false, and both lists are still present, though empty.
  EXPECT_EQ(Json(result), json::parse(R"({"course":false,"students":[],"teachers":[]})"));
}

TEST_F(ServerTest, QuickClassRefusesRequestsWithoutACode) {
  // The three refusals differ: a form without the quick_code field is 400, a GET is 405, and a
  // JSON body is 415 even though it holds a valid code.
  EXPECT_EQ(PostForm("/quick_class", {{"code", "ab3cd"}})->status, 400);
  EXPECT_EQ(Client().Get("/quick_class")->status, 405);
  EXPECT_EQ(Client().Post("/quick_class", "{\"quick_code\":\"ab3cd\"}", "application/json")->status,
            415);
}

TEST_F(ServerTest, ClassesAndMembersAddedInCodeAreListed) {
  std::string error;
  server::NewClass newClass;
  newClass.code = "new01";
  newClass.title = "Night Class";
  // The name is split at the first space: "Ana" becomes the first name and all the rest, "Maria De
  // la Cruz", the last name.
  newClass.teachers.push_back(server::SplitFullName("Ana Maria De la Cruz"));
  ASSERT_TRUE(server_->AddClass(newClass, &error)) << error;
  // The class was added as "new01", so this also shows that members are added whatever the code's
  // letter case.
  ASSERT_TRUE(server_->AddMember("NEW01", server::MemberRole::Student, "Tomás Ñuñez", &error));
  EXPECT_FALSE(server_->AddClass(newClass, &error)) << "a code is used once";
  EXPECT_FALSE(server_->AddMember("NOPE1", server::MemberRole::Student, "A B", &error));

  json answer = Json(PostForm("/quick_class", {{"quick_code", "new01"}}));
  // No course id was set on the new class, so it gets one made from its code: "course-" plus
  // "new01".
  EXPECT_EQ(answer["course"]["course_id"], "course-new01");
  EXPECT_EQ(answer["teachers"][0]["first_name"], "Ana");
  EXPECT_EQ(answer["teachers"][0]["last_name"], "Maria De la Cruz");
  EXPECT_EQ(answer["students"][0]["last_name"], "Ñuñez");
}

TEST(SeedFileTest, DemoClassCanPlayEveryActivity) {
  std::string error;
  auto classes = server::ReadSeedFile(
      std::string(REEFSCOPE_SOURCE_DIR) + "/content/classroom/demo.json", &error);
  ASSERT_TRUE(classes) << error;
  ASSERT_EQ(classes->size(), 1u);
  const server::NewClass& demo = classes->front();
  EXPECT_EQ(demo.code.size(), 5u);
  EXPECT_EQ(demo.region, "INDO-PACIFIC");
  EXPECT_EQ(demo.open, (std::array<bool, 4>{true, true, true, true}));
  EXPECT_EQ(demo.teachers.size(), 1u);
  EXPECT_GE(demo.students.size(), 4u);
  EXPECT_LE(demo.students.size(), 6u);
  bool accented = false;
  for (const auto& student : demo.students) {
    // In UTF-8 every byte of a non-ASCII letter is 0x80 or above. The cast matters where char is
    // signed: such a byte would be negative there and the comparison could never be true.
    accented = accented || (static_cast<unsigned char>(student.lastName[0]) >= 0x80);
  }
  EXPECT_TRUE(accented)
      << "the client sorts by last name; one should start with a non-ASCII letter";
}

TEST(SeedFileTest, BadSeedsNameTheClassAndTheField) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The messages are compared whole, so a change of wording must be made here too. Classes and
  // students are counted from 1: in the last case the first class is valid, and the error names
  // class 2, students 1. In the access case the value is a proper boolean, and it is the unknown
  // key that is refused.
  const Case cases[] = {
      {"{", "not JSON"},
      {R"({"class": []})", "expected {\"classes\": [...]}"},
      {R"({"classes": [{"code": "AB3CD"}]})", "class 1: \"title\" is missing"},
      {R"({"classes": [{"code": "AB3CD", "title": "T", "access": {"vrfly": true}}]})",
       "class 1: \"access\" takes vrhunt, vrdive, vrboat and vrsites set to true or false"},
      {R"({"classes": [{"code": "AB3CD", "title": "T"},
                       {"code": "X", "title": "T", "students": [{"last_name": "Lee"}]}]})",
       "class 2: students 1: \"first_name\" is missing"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(server::ParseSeed(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(SeedFileTest, StartRefusesASeedWithAnInvalidClass) {
  TempDir dir;
  // The temporary stream is destroyed at the end of this statement, which writes and closes the
  // file before Start reads it.
  std::ofstream(dir.Path() / "seed.json") << R"({"classes": [{"code": "TOOLONG", "title": "T"}]})";
  server::ServerOptions options;
  options.databasePath = (dir.Path() / "db.sqlite").string();
  options.seedFile = (dir.Path() / "seed.json").string();
  server::ClassroomServer services(options);
  std::string error;
  EXPECT_FALSE(services.Start(&error));
  // "TOOLONG" has seven characters where a code needs five. The error must state that rule, and
  // the failed start must leave the server not running.
  EXPECT_NE(error.find("five letters or digits"), std::string::npos) << error;
  EXPECT_FALSE(services.IsRunning());
}

}  // namespace
}  // namespace server_test

// "/findUserProgress": the progress answer, its change marker, and what moves it.

#include "ServerFixture.h"

namespace server_test {
namespace {

using nlohmann::json;

// A teacher's change as a script sends it: the token as a Bearer header.
httplib::Result TeacherPost(httplib::Client client, const std::string& path,
                            const std::string& body, const std::string& token) {
  // The body must already be form-encoded. The token goes in a header, so these changes need no
  // browser session or cookie.
  return client.Post(path, {{"Authorization", "Bearer " + token}}, body,
                     "application/x-www-form-urlencoded");
}

TEST_F(ServerTest, ProgressAnswerHasTheMembersTheMenuReads) {
  json answer = Progress(MemberId("Noa"));
  ASSERT_TRUE(answer["lastData"].is_string());
  const json& data = answer["data"];
  // 36 characters is the usual text form of a UUID: 32 hex digits and four hyphens.
  EXPECT_EQ(data["uuid"].get<std::string>().size(), 36u);
  EXPECT_EQ(data["diveSite"], "EASTERN PACIFIC");
  // Flags are the JSON numbers 1 and 0: the menu takes only the text "1" as true.
  json expected = {{"uuid", data["uuid"]}, {"diveSite", "EASTERN PACIFIC"},
                   {"vrViewHunt", 1},      {"vrTagDive", 0},
                   {"vrBoat", 0},          {"vrSiteDive", 0},
                   {"vrViewHuntDone", 0},  {"vrTagDiveDone", 0},
                   {"vrBoatDone", 0},      {"vrSiteDiveDone", 0}};
  // Compares the whole object, so an extra member fails as surely as a missing one. The uuid is
  // copied from the answer because its value isn't known beforehand.
  EXPECT_EQ(data, expected);
  // Needed besides the comparison above, since nlohmann::json treats 1 and 1.0 as equal.
  EXPECT_TRUE(data["vrViewHunt"].is_number_integer());
}

TEST_F(ServerTest, ProgressFollowsTheTeachersUnlockAndRegion) {
  std::string noa = MemberId("Noa");
  json before = Progress(noa);
  ASSERT_EQ(before["data"]["vrTagDive"], 0);

  httplib::Result unlock =
      TeacherPost(Client(), "/class/ab3cd/access", "activity=vrdive&open=1", token_);
  ASSERT_TRUE(unlock);
  EXPECT_EQ(unlock->status, 303);
  // Each step sends the marker from the answer before it, so data comes back just because the
  // teacher's change has moved the marker.
  json after = Progress(noa, before["lastData"]);
  ASSERT_TRUE(after.contains("data")) << after;
  EXPECT_EQ(after["data"]["vrTagDive"], 1);
  EXPECT_NE(after["lastData"], before["lastData"]);
  // An unlock changes what is open to the student, not who the student is: the uuid has to stay.
  EXPECT_EQ(after["data"]["uuid"], before["data"]["uuid"]);

  // In a form body the plus sign stands for a space, so the region set is EASTERN ATLANTIC.
  EXPECT_EQ(TeacherPost(Client(), "/class/AB3CD/region", "region=EASTERN+ATLANTIC", token_)->status,
            303);
  json moved = Progress(noa, after["lastData"]);
  EXPECT_EQ(moved["data"]["diveSite"], "EASTERN ATLANTIC");

  // The game's own way to unlock, for its demo run.
  std::string error;
  ASSERT_TRUE(server_->SetActivityOpen("ab3cd", server::Activity::Sites, true, &error)) << error;
  EXPECT_EQ(Progress(noa, moved["lastData"])["data"]["vrSiteDive"], 1);
  // An unknown region or class makes the call return false instead of creating one.
  EXPECT_FALSE(server_->SetRegion("ab3cd", "ARCTIC", &error));
  EXPECT_FALSE(server_->SetActivityOpen("zzzzz", server::Activity::Tag, true, &error));
}

TEST_F(ServerTest, CheckLeavesDataOutUntilTheAnswerChanges) {
  std::string noa = MemberId("Noa");
  json first = Progress(noa);
  std::string marker = first["lastData"];
  // With an up-to-date marker the answer is the marker alone. Comparing the whole object shows
  // that no data member is there, not even an empty one.
  EXPECT_EQ(Progress(noa, marker), (json{{"lastData", marker}}));
  // A marker the server doesn't recognise counts as out of date and brings the full data.
  EXPECT_TRUE(Progress(noa, "stale")["data"].is_object());
  // Another student's marker never matches this one's.
  EXPECT_TRUE(Progress(MemberId("Sam"), marker).contains("data"));

  // Changes that leave the answer as it was leave the marker too.
  std::string error;
  // Both calls succeed but set what is already so: the region is EASTERN PACIFIC and Hunt is open
  // from the start. The marker must therefore follow the content, not the number of changes.
  ASSERT_TRUE(server_->SetRegion("AB3CD", "EASTERN PACIFIC", &error));
  ASSERT_TRUE(server_->SetActivityOpen("AB3CD", server::Activity::Hunt, true, &error));
  EXPECT_FALSE(Progress(noa, marker).contains("data"));

  ASSERT_EQ(
      PostForm("/api/vrPointComplete", {{"uuid", first["data"]["uuid"]}, {"sceneId", "vrhunt"}})
          ->status,
      200);
  // The completion moves the marker taken before it, and just the Hunt flag turns to 1.
  json done = Progress(noa, marker);
  ASSERT_TRUE(done.contains("data"));
  EXPECT_EQ(done["data"]["vrViewHuntDone"], 1);
  EXPECT_EQ(done["data"]["vrTagDiveDone"], 0);
  EXPECT_FALSE(Progress(noa, done["lastData"]).contains("data"));
}

TEST_F(ServerTest, UuidIsStablePerMemberAcrossRestarts) {
  std::string uuid = Uuid("Noa");
  EXPECT_EQ(Uuid("Noa"), uuid);
  EXPECT_NE(Uuid("Sam"), uuid);
  std::string error;
  // Boat starts out closed, so finding it open after Restart can only come from stored state.
  ASSERT_TRUE(server_->SetActivityOpen("AB3CD", server::Activity::Boat, true, &error));
  Restart();
  EXPECT_EQ(Uuid("Noa"), uuid);
  EXPECT_EQ(Progress(MemberId("Noa"))["data"]["vrBoat"], 1) << "the seed does not reset a class";
  // Still three students: starting again over existing data must not add the class members a
  // second time.
  EXPECT_EQ(Json(PostForm("/quick_class", {{"quick_code", "AB3CD"}}))["students"].size(), 3u);
}

TEST_F(ServerTest, ProgressRefusesUnknownCoursesAndMembers) {
  struct Case {
    Fields fields;
    int status;
  };
  // dump turns the id into its JSON text, which for a number is its digits, ready to be sent as a
  // form field.
  std::string ivy =
      Json(PostForm("/quick_class", {{"quick_code", "OTHER"}}))["students"][0]["id"].dump();
  // A missing field is a 400; a course or member that can't be found is a 404. A real member of
  // another class gets the same 404 as a made-up one, so the answer doesn't reveal that the id
  // exists.
  const Case cases[] = {
      {{{"userId", MemberId("Noa")}}, 400},
      {{{"courseId", kCourse}}, 400},
      {{{"userId", MemberId("Noa")}, {"courseId", "no-such-course"}}, 404},
      {{{"userId", "99999"}, {"courseId", kCourse}}, 404},
      {{{"userId", "Noa"}, {"courseId", kCourse}}, 404},
      {{{"userId", ivy}, {"courseId", kCourse}}, 404},  // a member of another class
  };
  for (const Case& c : cases) {
    httplib::Result result = PostForm("/api/findUserProgress", c.fields);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    EXPECT_TRUE(Json(result).contains("error"));
  }
  // The service is for POST; a GET on the known path is a 405, not a 404.
  EXPECT_EQ(Client().Get("/api/findUserProgress")->status, 405);
}

}  // namespace
}  // namespace server_test

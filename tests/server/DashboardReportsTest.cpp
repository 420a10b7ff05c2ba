// The game's reports: every path recorded in the journal in plain words; bad ones refused
// without a trace.

#include <functional>
#include <random>

#include "ServerFixture.h"

namespace server_test {
namespace {

using nlohmann::json;

// Event times are sent as decimal text in ticks. Whole seconds are enough here to give each report
// its own place in the journal.
std::string At(int seconds) {
  return std::to_string(kNewYear2024 + seconds * kTicksPerSecond);
}

// The fields shared by the four reports about something seen or done during a dive. The location
// is already in the form in which the journal repeats it.
Fields Standard(const std::string& code, const std::string& uuid, int seconds) {
  return {{"sceneId", code},          {"courseId", kCourse},           {"uuid", uuid},
          {"diveId", "G1.4_L-dive1"}, {"location", "(1.0, 2.0, 3.0)"}, {"eventTime", At(seconds)}};
}

// Takes its fields by value and appends, so the caller's list stays as it was. It doesn't replace:
// a name present in both lists would be sent twice, which the server refuses.
Fields With(Fields fields, const Fields& more) {
  fields.insert(fields.end(), more.begin(), more.end());
  return fields;
}

// Joins names and values with no percent-encoding, so it suits just values free of &, =, + and %.
// The updates built below carry codes, ids and numbers, which fit.
std::string Body(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + value;
  return body;
}

// One request together with what the journal should say about it: the activity's name and the full
// sentence.
struct Report {
  std::string method;
  std::string path;
  Fields fields;
  std::string activity;
  std::string text;
};

// Lists the reports in the order the journal should have, one second apart from 0 to 6, with the
// undated completion at the end. Tests compare by index, so a new report must go in at its place
// in time.
std::vector<Report> EveryReport(const std::string& uuid) {
  // Start and end of a dive use this shorter set, without a location. The same path /vrStartDive
  // means two things by its method: POST is recorded as opened, PUT as started.
  Fields session{{"sceneId", "vrhunt"}, {"uuid", uuid}, {"courseId", kCourse}, {"diveId", "D1"}};
  return {
      {"POST", "/vrStartDive", With(session, {{"startTime", At(0)}}), "Hunt",
       "Opened the Hunt activity"},
      {"PUT", "/vrStartDive", With(session, {{"startTime", At(1)}}), "Hunt",
       "Started the Hunt activity"},
      {"POST", "/viewedAnimation",
       With(Standard("vrhunt", uuid, 2), {{"whichAnimation", "0"}, {"timeWatched", ".50"}}), "Hunt",
       "Watched cone snail hunt 1 for 0.50 seconds, at (1.0, 2.0, 3.0)"},
      {"POST", "/taggedOrganism",
       With(Standard("vrdive", uuid, 3), {{"pyramidLocation", "2"}, {"creatureName", "Clownfish"}}),
       "Tag", "Tagged Clownfish, Primary Consumer, at (1.0, 2.0, 3.0)"},
      {"POST", "/viewedBoatEquipment",
       With(Standard("vrboat", uuid, 4), {{"equipment", "Secchi Disk"}}), "Boat",
       "Examined the Secchi Disk, at (1.0, 2.0, 3.0)"},
      {"POST", "/viewedObservation",
       With(Standard("vrsites", uuid, 5),
            {{"site", "Healthy Reef"}, {"observation", "Corals are bright"}}),
       "Sites", "Read an observation at Healthy Reef: \"Corals are bright\", at (1.0, 2.0, 3.0)"},
      {"PUT", "/vrEndDive", With(session, {{"endTime", At(6)}}), "Hunt", "Ended the Hunt activity"},
      // No time of its own: dated when it arrives, so after the rest.
      {"POST",
       "/vrPointComplete",
       {{"uuid", uuid}, {"sceneId", "vrhunt"}},
       "Hunt",
       "Completed the Hunt activity"},
  };
}

TEST_F(ServerTest, EveryReportPathIsRecordedInTheJournalInTimeOrder) {
  std::string uuid = Uuid("Noa");
  std::vector<Report> reports = EveryReport(uuid);
  // Sending in reverse means that the journal can't come out right by keeping the order of
  // arrival; it has to sort by the time in each report. The completion goes first and still
  // belongs last, as its arrival is later than all the 2024 times.
  for (auto report = reports.rbegin(); report != reports.rend(); ++report) {  // latest first
    // Updates must go as PUT with a ready-made body; the rest go as forms.
    httplib::Result result = report->method == "PUT"
                                 ? Put("/api" + report->path, Body(report->fields))
                                 : PostForm("/api" + report->path, report->fields);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << report->path << ": " << result->body;
    // Exact comparison: a first delivery must not carry a duplicate member.
    EXPECT_EQ(Json(result), (json{{"ok", true}, {"recorded", true}}));
  }
  std::vector<server::JournalEntry> journal = server_->Journal(kCourse, MemberId("Noa"));
  // Fatal, because the loop and the checks after it index the journal by the report list.
  ASSERT_EQ(journal.size(), reports.size());
  for (size_t i = 0; i < reports.size(); ++i) {
    // The texts also pin down conversions: animation 0 is shown as hunt 1, ".50" seconds as 0.50,
    // and pyramid level 2 as Primary Consumer.
    EXPECT_EQ(journal[i].text, reports[i].text);
    EXPECT_EQ(journal[i].activity, reports[i].activity) << reports[i].text;
  }
  EXPECT_EQ(journal[0].when, "2024-01-01 00:00:00 UTC");
  // Index 6 is the end of the dive, sent with At(6), so the ticks must come out as six seconds
  // past midnight UTC.
  EXPECT_EQ(journal[6].when, "2024-01-01 00:00:06 UTC");
  // The kind keeps the opening of an activity apart from its start, though both came in on the
  // same path.
  EXPECT_EQ(journal[0].kind, "initDive");
  // The completion does more than add a journal line: it also sets the flag that the progress
  // answer reports.
  EXPECT_EQ(Progress(MemberId("Noa"))["data"]["vrViewHuntDone"], 1);

  std::string text = server_->JournalText(kCourse, MemberId("Noa"));
  // Compares the first line alone, which names the student, the class code and the class title.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "Digital journal of Noa Kealoha, class AB3CD \"Reef Biology\":");
  EXPECT_NE(text.find("  2024-01-01 00:00:03 UTC  Tag: Tagged Clownfish, Primary Consumer, at "
                      "(1.0, 2.0, 3.0)\n"),
            std::string::npos)
      << text;
  // Sam is in the same class, so this shows that reports are filed by student and not by course.
  EXPECT_TRUE(server_->Journal(kCourse, MemberId("Sam")).empty());
}

TEST_F(ServerTest, ARepeatedReportIsRecordedOnce) {
  std::string uuid = Uuid("Noa");
  // The first delivery is checked in full so that the next answer, with recorded false and
  // duplicate true, can be told from it.
  ASSERT_EQ(Json(PostForm("/api/taggedOrganism", TagFields(uuid, kNewYear2024))),
            (json{{"ok", true}, {"recorded", true}}));
  // The same report again (the game re-sends what it believes was lost): answered, not doubled.
  EXPECT_EQ(Json(PostForm("/api/taggedOrganism", TagFields(uuid, kNewYear2024))),
            (json{{"ok", true}, {"recorded", false}, {"duplicate", true}}));
  // A second tag a tick later is a new event.
  EXPECT_EQ(PostForm("/api/taggedOrganism", TagFields(uuid, kNewYear2024 + 1))->status, 200);
  // Three requests were sent but two events happened: the repeat adds nothing, and a difference of
  // a single tick is enough for a new one.
  EXPECT_EQ(server_->ReportCount(), 2);
}

TEST_F(ServerTest, BadRequestsAreRefusedAndChangeNothing) {
  std::string uuid = Uuid("Noa");
  // A real uuid from the class OTHER. Used with this class's course it must give 403, where a
  // made-up uuid gives 404.
  std::string otherUuid = Progress(
      Json(PostForm("/quick_class", {{"quick_code", "OTHER"}}))["students"][0]["id"].dump(), "",
      "other-course")["data"]["uuid"];
  // A valid report on which most cases are built by spoiling one thing, so that each refusal has a
  // single cause. It is sent unspoiled at the end to show that it was good all along.
  Fields tag = TagFields(uuid, kNewYear2024);
  // Returns a copy of the valid report lacking one field; tag itself is left alone for the next
  // case.
  auto without = [&](const std::string& name) {
    Fields copy;
    for (const auto& field : tag) {
      if (field.first != name) copy.push_back(field);
    }
    return copy;
  };
  // Changes the value in a copy and keeps the field order. A name that isn't in the report changes
  // nothing, so the case would then be accepted and fail the test.
  auto replaced = [&](const std::string& name, const std::string& value) {
    Fields copy = tag;
    for (auto& field : copy) {
      if (field.first == name) field.second = value;
    }
    return copy;
  };
  // The request is kept as a function so that it is sent inside the loop, one case at a time, and
  // not while the table is being built.
  struct Case {
    const char* what;
    std::function<httplib::Result()> send;
    int status;
  };
  const Case cases[] = {
      {"missing field", [&] { return PostForm("/api/taggedOrganism", without("creatureName")); },
       400},
      {"time not in ticks",
       [&] { return PostForm("/api/taggedOrganism", replaced("eventTime", "soon")); }, 400},
      {"pyramid level not a number",
       [&] { return PostForm("/api/taggedOrganism", replaced("pyramidLocation", "two")); }, 400},
      {"wrong activity code",
       [&] { return PostForm("/api/taggedOrganism", replaced("sceneId", "vrboat")); }, 400},
      {"unknown uuid", [&] { return PostForm("/api/taggedOrganism", replaced("uuid", "nobody")); },
       404},
      {"course of another class",
       [&] { return PostForm("/api/taggedOrganism", replaced("uuid", otherUuid)); }, 403},
      {"not UTF-8",
       [&] { return PostForm("/api/taggedOrganism", replaced("creatureName", "\xff")); }, 400},
      {"field given twice",
       [&] {
         // Written as a raw body to put uuid in twice. The first value is valid, so a server that
         // just took the first would wrongly accept it.
         return Client().Post("/api/vrPointComplete", "uuid=" + uuid + "&uuid=x&sceneId=vrhunt",
                              "application/x-www-form-urlencoded");
       },
       400},
      {"unknown activity completed",
       [&] {
         return PostForm("/api/vrPointComplete", {{"uuid", uuid}, {"sceneId", "vrmoon"}});
       },
       400},
      {"end of dive as a form",
       [&] {
         return PostForm("/api/vrEndDive", {{"sceneId", "vrhunt"}, {"uuid", uuid}});
       },
       405},
      {"update without its time",
       [&] {
         // All that an update needs but startTime, which is required to date the start.
         return Put("/api/vrStartDive",
                    "sceneId=vrhunt&uuid=" + uuid + "&courseId=" + kCourse + "&diveId=D1");
       },
       400},
      {"JSON body",
       [&] { return Client().Post("/api/taggedOrganism", json(tag).dump(), "application/json"); },
       415},
      {"oversized body",
       [&] {
         // A 70000-byte name takes the body over the limit for a report. The answer must be 413
         // about the size, not 400 about the field.
         return PostForm("/api/taggedOrganism", replaced("creatureName", std::string(70000, 'x')));
       },
       413},
      {"unknown path", [&] { return PostForm("/api/nowhere", tag); }, 404},
      {"backlog without data",
       [&] {
         // The field is called date, not data, so the required field is missing although its value
         // is well-formed JSON.
         return PostForm("/api/backlogPoster", {{"date", "{}"}});
       },
       400},
      {"backlog not JSON",
       [&] {
         // Valid JSON up to the point where it breaks off, with no entry that could be rescued.
         // The request is refused as a whole.
         return PostForm("/api/backlogPoster", {{"data", "{\"data\":[{\"url\":"}});
       },
       400},
      {"backlog not a list",
       [&] {
         // This is proper JSON, but data holds one object where a list is required.
         return PostForm("/api/backlogPoster", {{"data", R"({"data":{"url":"/x"}})"}});
       },
       400},
      {"backlog nested 60000 deep",
       [&] {
         // A parser that called itself for each bracket would go 60000 calls deep and could run
         // out of stack. The expected 400, not 413, shows that the text is turned down for its
         // content and not its length.
         return PostForm("/api/backlogPoster", {{"data", std::string(60000, '[')}});
       },
       400},
  };
  for (const Case& c : cases) {
    httplib::Result result = c.send();
    // Fatal, because an empty result has no status to read; a server that had crashed would show
    // up here, with the case named.
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
    EXPECT_TRUE(Json(result).contains("error")) << c.what << ": " << result->body;
  }
  // Checked once after all the cases: not one of the refused requests may have left a report
  // behind.
  EXPECT_EQ(server_->ReportCount(), 0);
  json progress = Progress(MemberId("Noa"));
  EXPECT_EQ(progress["data"]["vrViewHuntDone"], 0);
  // Refusals must not touch the student either: the same uuid is still given out.
  EXPECT_EQ(progress["data"]["uuid"], uuid);
  // And the services still answer.
  EXPECT_EQ(PostForm("/api/taggedOrganism", tag)->status, 200);
}

TEST_F(ServerTest, AReportFromOutsideTheCourseItNamesIsRefusedAndCountedForTheTeacher) {
  std::string ivyId =
      Json(PostForm("/quick_class", {{"quick_code", "OTHER"}}))["students"][0]["id"].dump();
  // The third argument names the course, since this student isn't in the one that Progress asks
  // about by default.
  std::string ivy = Progress(ivyId, "", "other-course")["data"]["uuid"];
  Fields intoAb3cd = TagFields(ivy, kNewYear2024);  // names ab3cd-course
  // The uuid is real but belongs to another class, so this is 403; the next one is unknown to the
  // server, so it is 404. Both name this class's course, and that is where they are counted.
  EXPECT_EQ(PostForm("/api/taggedOrganism", intoAb3cd)->status, 403);
  EXPECT_EQ(PostForm("/api/taggedOrganism", TagFields("gone-uuid", kNewYear2024))->status, 404);
  // Refused reports are counted for the teacher but don't enter the count of recorded ones.
  EXPECT_EQ(server_->ReportCount(), 0);
  std::string page = Client().Get("/class/AB3CD", {{"Authorization", "Bearer " + token_}})->body;
  EXPECT_NE(page.find("<strong>2 reports were refused</strong>"), std::string::npos) << page;
  // The refusals belong to the course named in the report, not to the class of the student who
  // sent it, so the page of OTHER stays free of them.
  std::string other = Client().Get("/class/OTHER", {{"Authorization", "Bearer " + token_}})->body;
  EXPECT_EQ(other.find("refused"), std::string::npos);

  // A lock that came after the student started does not lose what they did.
  std::string noa = Uuid("Noa");
  std::string error;
  // Closing Tag takes it out of the student's menu, but a tag report that arrives afterwards is
  // still answered with 200 and recorded.
  ASSERT_TRUE(server_->SetActivityOpen("AB3CD", server::Activity::Tag, false, &error));
  EXPECT_EQ(PostForm("/api/taggedOrganism", TagFields(noa, kNewYear2024))->status, 200);
  EXPECT_EQ(server_->ReportCount(), 1);
}

TEST_F(ServerTest, GarbageOnEveryPathIsRefusedWithoutHarm) {
  std::string uuid = Uuid("Noa");
  // A fixed seed makes the generator give the same numbers on each run, so a failure can be
  // repeated.
  std::mt19937 random(20240101);
  using namespace std::string_literals;
  // Made of pieces that matter to form and JSON readers, with real field names, a byte that is not
  // valid UTF-8 and a zero byte. The s suffix is needed: a plain literal would end at the zero and
  // lose the rest.
  const std::string alphabet = "=&%+{}[]\":,uuidsceneIdvrdive\xff\x00\r\n-0123456789"s + uuid;
  // Gives 0 to 299 characters, so empty bodies and empty field names turn up as well.
  auto garbage = [&] {
    std::string text(random() % 300, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
  };
  // Pages and sign-in are included beside the game's services, since they read form bodies too.
  std::vector<std::string> paths{"/quick_class", "/api/findUserProgress", "/api/backlogPoster", "/",
                                 "/login",       "/class/AB3CD/access"};
  for (const char* path : {"/vrStartDive", "/vrEndDive", "/vrPointComplete", "/viewedAnimation",
                           "/taggedOrganism", "/viewedBoatEquipment", "/viewedObservation"}) {
    paths.push_back(std::string("/api") + path);
  }
  // There are 13 paths and 3 ways of sending, with no common factor, so 39 rounds pair each path
  // with each way. 300 rounds cover all the pairs at least seven times.
  for (int round = 0; round < 300; ++round) {
    const std::string& path = paths[size_t(round) % paths.size()];
    auto send = [&]() -> httplib::Result {
      switch (round % 3) {
        case 0:
          return Client().Post(path, garbage(), "application/x-www-form-urlencoded");
        case 1:
          return Client().Put(path, garbage(), "application/x-www-form-urlencoded");
        default:
          // A well-formed form with a real uuid gets past the first checks, so the garbage reaches
          // the code behind them.
          return PostForm(path, {{"data", garbage()}, {"uuid", uuid}, {garbage(), garbage()}});
      }
    };
    httplib::Result result = send();
    ASSERT_TRUE(result) << path;
    // The exact status is left open, as some paths may answer garbage with a page or a redirect.
    // What counts is an answer that isn't a server error.
    EXPECT_LT(result->status, 500) << path << ": " << result->body;
  }
  // Nothing random may be taken for a report, and the student's record must still be readable and
  // unchanged.
  EXPECT_EQ(server_->ReportCount(), 0);
  EXPECT_EQ(Progress(MemberId("Noa"))["data"]["uuid"], uuid);
}

}  // namespace
}  // namespace server_test

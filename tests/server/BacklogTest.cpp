// "/backlogPoster": the game's cache of undelivered reports, replayed entry by entry, each
// counted once however often it arrives.

#include "ServerFixture.h"

namespace server_test {
namespace {

using nlohmann::json;

// The cache entries exactly as the game writes them (its pieces, including the blank after the
// comma inside each field).
std::string FormEntry(const std::string& path, const Fields& fields) {
  // Names and values are pasted in raw, with no JSON escaping, so a caller whose text holds a
  // quote or backslash must pass it already escaped. EscapedTextInEntriesIsReadBack depends on
  // that.
  std::string entry = "{\"url\":\"" + path + "\",\"content\":[";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) entry += ",";
    entry += "{\"section\":\"" + fields[i].first + "\", \"data\":\"" + fields[i].second + "\"}";
  }
  return entry + "]}";
}

// An update carries its whole form-encoded body as the single string putData, where FormEntry
// lists one object per field. The server has to take both shapes from one cache.
std::string PutEntry(const std::string& path, const std::string& body) {
  return "{\"url\":\"" + path + "\",\"content\":[{\"putData\":\"" + body + "\"}]}";
}

std::string Wrap(const std::vector<std::string>& entries) {
  std::string cache;
  // The test on cache puts a comma before each entry but the first, so an empty list gives
  // {"data":[]}, which is still a well-formed cache.
  for (const std::string& entry : entries) cache += (cache.empty() ? "" : ",") + entry;
  return "{\"data\":[" + cache + "]}";
}

class BacklogTest : public ServerTest {
 protected:
  // Checks the HTTP status and hands back the parsed answer for the counts. It uses EXPECT_TRUE
  // because GoogleTest's fatal ASSERT macros can't be used in a function that returns a value.
  json SendBacklog(const std::string& data, int status = 200) {
    httplib::Result result = PostForm("/api/backlogPoster", {{"data", data}});
    EXPECT_TRUE(result && result->status == status) << (result ? result->body : "no answer");
    return Json(result);
  }
};

TEST_F(BacklogTest, ReplayIsRecordedOnceEvenWhenSentTwice) {
  std::string uuid = Uuid("Noa");
  std::string start = "sceneId=vrdive&uuid=" + uuid + "&courseId=" + kCourse +
                      "&diveId=G1.4_L-d&startTime=" + std::to_string(kNewYear2024);
  // Covers both entry shapes: the start as an update, the tag and the completion as forms. The tag
  // is dated one second after the start, and the completion carries no time at all.
  std::string backlog =
      Wrap({PutEntry("/vrStartDive", start),
            FormEntry("/taggedOrganism", TagFields(uuid, kNewYear2024 + kTicksPerSecond)),
            FormEntry("/vrPointComplete", {{"uuid", uuid}, {"sceneId", "vrdive"}})});

  json first = SendBacklog(backlog);
  EXPECT_EQ(
      first,
      (json{{"ok", true}, {"entries", 3}, {"recorded", 3}, {"duplicates", 0}, {"refused", 0}}));
  // The very same string goes out again, so all three entries must be recognised. That includes
  // the completion, which has no time in it to compare.
  json second = SendBacklog(backlog);
  EXPECT_EQ(second["recorded"], 0);
  EXPECT_EQ(second["duplicates"], 3);

  // Three lines after two deliveries show that the repeat added nothing. The completion comes last
  // because, without a time of its own, it is dated on arrival, long after the 2024 ticks of the
  // others.
  EXPECT_EQ(JournalTexts("Noa"),
            (std::vector<std::string>{"Started the Tag activity",
                                      "Tagged Clownfish, Primary Consumer, at (1.0, 2.0, 3.0)",
                                      "Completed the Tag activity"}));
  EXPECT_EQ(Progress(MemberId("Noa"))["data"]["vrTagDiveDone"], 1);
}

TEST_F(BacklogTest, AReportDeliveredLiveAndReplayedCountsOnce) {
  // The answer to a live report can be lost after the report was recorded; the game then caches
  // it and replays it later.
  std::string uuid = Uuid("Noa");
  // The live form and the replayed entry are built from identical fields. One changed tick would
  // make them two events.
  ASSERT_EQ(PostForm("/api/taggedOrganism", TagFields(uuid, kNewYear2024))->status, 200);
  json answer = SendBacklog(Wrap({FormEntry("/taggedOrganism", TagFields(uuid, kNewYear2024))}));
  EXPECT_EQ(answer["duplicates"], 1);
  EXPECT_EQ(server_->ReportCount(), 1);

  // One string serves as the live PUT body and as the putData of the replay, so the two deliveries
  // can't drift apart.
  std::string end = "sceneId=vrdive&uuid=" + uuid + "&courseId=" + kCourse +
                    "&diveId=D&endTime=" + std::to_string(kNewYear2024);
  ASSERT_EQ(Put("/api/vrEndDive", end)->status, 200);
  EXPECT_EQ(SendBacklog(Wrap({PutEntry("/vrEndDive", end)}))["duplicates"], 1);
  // Two reports in all: one tag and one end of dive, each delivered twice.
  EXPECT_EQ(server_->ReportCount(), 2);
}

TEST_F(BacklogTest, BadEntriesAreListedAndTheRestKept) {
  std::string uuid = Uuid("Noa");
  // Entries 0, 2, 3 and 4 are each bad in their own way: an unknown uuid, no content, a backlog
  // inside a backlog, and an update sent as a form. Entry 1 is good and must survive among them.
  json answer = SendBacklog(Wrap({
      FormEntry("/taggedOrganism", TagFields("no-such-uuid", kNewYear2024)),
      FormEntry("/taggedOrganism", TagFields(uuid, kNewYear2024, "Moorish Idol")),
      R"({"url":"/vrPointComplete"})",
      FormEntry("/backlogPoster", {{"data", "{}"}}),
      FormEntry("/vrEndDive", {{"uuid", uuid}}),
  }));
  EXPECT_EQ(answer["entries"], 5);
  EXPECT_EQ(answer["recorded"], 1);
  EXPECT_EQ(answer["refused"], 4);
  // Fatal, because the lines below index into errors.
  ASSERT_EQ(answer["errors"].size(), 4u);
  EXPECT_EQ(answer["errors"][0],
            (json{{"entry", 0}, {"status", 404}, {"error", "unknown uuid \"no-such-uuid\""}}));
  // The number in "entry" is the place in the cache, not in the error list: errors[1] speaks of
  // entry 2, since entry 1 was recorded.
  EXPECT_EQ(answer["errors"][1]["entry"], 2);
  EXPECT_EQ(answer["errors"][2]["status"], 404) << "a backlog does not nest";
  EXPECT_EQ(answer["errors"][3]["status"], 405) << "an end of dive is an update";
  EXPECT_EQ(JournalTexts("Noa"),
            std::vector<std::string>{"Tagged Moorish Idol, Primary Consumer, at (1.0, 2.0, 3.0)"});
}

TEST_F(BacklogTest, ADamagedCacheCostsOnlyItsDamagedEntries) {
  std::string uuid = Uuid("Noa");
  std::string first = FormEntry("/taggedOrganism", TagFields(uuid, kNewYear2024, "Moorish Idol"));
  std::string cut = FormEntry("/taggedOrganism", TagFields(uuid, kNewYear2024 + 1, "Sea Turtle"));
  // Half the text leaves the entry's brackets open, so the cache as a whole is no longer valid
  // JSON and the good entry after the cut has to be found by splitting.
  cut = cut.substr(0, cut.size() / 2);  // the entry a crash cut in the middle
  std::string last = FormEntry("/taggedOrganism", TagFields(uuid, kNewYear2024 + 2, "Parrotfish"));
  struct Case {
    const char* what;
    std::string data;
    int recorded;
    int refused;
  };
  // The cases share one server and their order matters. The first records both good entries, so
  // the later two expect 0 recorded and see the same entries as duplicates.
  const Case cases[] = {
      {"an entry cut short", "{\"data\":[" + first + "," + cut + "," + last + "]}", 2, 1},
      {"stray text between entries", "{\"data\":[" + first + ",garbage," + last + "]}", 0, 1},
      {"the wrapper's end cut off", "{\"data\":[" + first + "," + last, 0, 0},
  };
  for (const Case& c : cases) {
    json answer = SendBacklog(c.data);
    EXPECT_EQ(answer["split"], true) << c.what;
    EXPECT_EQ(answer["recorded"], c.recorded) << c.what << ": " << answer;
    EXPECT_EQ(answer["refused"], c.refused) << c.what << ": " << answer;
    // Each entry must land in exactly one of the three counts, whatever the damage, so none is
    // dropped silently.
    EXPECT_EQ(answer["recorded"].get<int>() + answer["duplicates"].get<int>() +
                  answer["refused"].get<int>(),
              answer["entries"].get<int>())
        << c.what;
  }
  EXPECT_EQ(JournalTexts("Noa").size(), 2u) << "each good entry once";
  // Here the damaged entry is the last one, with no good entry behind it. The entry before it is a
  // duplicate by now and gives no error, so the single error names entry 1.
  json cutAnswer = SendBacklog("{\"data\":[" + first + "," + cut + "]}");
  ASSERT_EQ(cutAnswer["errors"].size(), 1u);
  EXPECT_EQ(cutAnswer["errors"][0]["entry"], 1);
  // rfind with position 0 is a prefix test: the message may go on after these words.
  EXPECT_EQ(cutAnswer["errors"][0]["error"].get<std::string>().rfind("a damaged entry", 0), 0u);
  // Text in which no cache can be recognised is refused as a whole, unlike a damaged cache, which
  // is answered with 200.
  SendBacklog("not a cache at all", 400);
}

TEST_F(BacklogTest, EscapedTextInEntriesIsReadBack) {
  std::string uuid = Uuid("Noa");
  Fields fields = TagFields(uuid, kNewYear2024, "Blue \\\"Tang\\\" \\u00e9");
  SendBacklog(Wrap({FormEntry("/taggedOrganism", fields)}));
  EXPECT_EQ(
      JournalTexts("Noa"),
      std::vector<std::string>{"Tagged Blue \"Tang\" é, Primary Consumer, at (1.0, 2.0, 3.0)"});
  // An empty cache is a valid request: status 200 with zero entries.
  EXPECT_EQ(SendBacklog(Wrap({}))["entries"], 0);
}

}  // namespace
}  // namespace server_test

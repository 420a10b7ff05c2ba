// The class at a glance: each student's state in each activity worked out from their journal,
// sessions grouped for the student page, and open pages hearing of each report as it arrives.

#include <atomic>
#include <thread>

#include "ServerFixture.h"
#include "server/ClassGrid.h"
#include "server/JournalSessions.h"
#include "server/JournalText.h"
#include "server/Ticks.h"

namespace server_test {
namespace {

using server::CellState;
using server::ReportKind;

// Builds a stored report without a server. The minute counts from kNewYear2024 and may be
// negative, and late marks the report as having come through the backlog without changing its
// times.
server::StoredReport Report(ReportKind kind, const char* scene, int64_t minute,
                            const char* dive = "d1", bool late = false) {
  server::StoredReport report;
  report.kind = kind;
  report.sceneId = scene;
  // Minute 5 becomes 5 * 60 = 300 seconds' worth of ticks past the start of the year.
  report.ticks = kNewYear2024 + minute * 60 * kTicksPerSecond;
  report.arrivalTicks = report.ticks;
  report.viaBacklog = late;
  report.fields = {{"diveId", dive}};
  // A tag's journal text names the creature and its level, so these two fields are needed once the
  // report goes through DescribeReport.
  if (kind == ReportKind::TaggedOrganism) {
    report.fields.push_back({"creatureName", "Clownfish"});
    report.fields.push_back({"pyramidLocation", "2"});
  }
  return report;
}

TEST(ClassGridTest, EachCellTellsWhereTheStudentIs) {
  // The clock is passed in and fixed at minute 10, so how long a student has been silent depends
  // on the report minutes alone and not on when the test runs.
  const int64_t now = kNewYear2024 + 10 * 60 * kTicksPerSecond;
  server::ProgressInfo progress;
  // Boat is marked done for all the cases. That is why an ended boat dive gives Completed, while
  // an ended tag dive gives just Ended.
  progress.done[size_t(server::Activity::Boat)] = true;
  struct Case {
    const char* what;
    std::vector<server::StoredReport> reports;
    server::Activity activity;
    CellState state;
  };
  // A report at minute 5 is five minutes old, so the student still counts as playing. A start at
  // minute -40 is 50 minutes old, past the half hour, and counts as ended with no end report. A
  // fresh start at minute 8 outranks the earlier completion.
  const Case cases[] = {
      {"nothing yet", {}, server::Activity::Tag, CellState::NotStarted},
      {"started, reporting",
       {Report(ReportKind::StartDive, "vrdive", 1),
        Report(ReportKind::TaggedOrganism, "vrdive", 5)},
       server::Activity::Tag,
       CellState::Playing},
      {"start panel shown",
       {Report(ReportKind::InitDive, "Tag", 9)},
       server::Activity::Tag,
       CellState::Playing},
      {"ended",
       {Report(ReportKind::StartDive, "vrdive", 1), Report(ReportKind::EndDive, "vrdive", 4)},
       server::Activity::Tag,
       CellState::Ended},
      {"silent for over half an hour",
       {Report(ReportKind::StartDive, "vrdive", -40)},
       server::Activity::Tag,
       CellState::Ended},
      {"completed",
       {Report(ReportKind::EndDive, "vrboat", 2)},
       server::Activity::Boat,
       CellState::Completed},
      {"playing again after completing",
       {Report(ReportKind::StartDive, "vrboat", 8)},
       server::Activity::Boat,
       CellState::Playing},
  };
  for (const Case& c : cases) {
    server::StudentRow row = server::MakeStudentRow({}, progress, c.reports, now);
    // Just the cell of the case's own activity is compared; the done Boat flag shows up in the
    // other cells' rows too.
    EXPECT_EQ(row.cells[size_t(c.activity)].state, c.state) << c.what;
  }
  // Two tags, the first of them through the backlog: one late report is counted, and the cell's
  // last time is that of the newer tag at minute 4.
  server::StudentRow row =
      server::MakeStudentRow({}, progress,
                             {Report(ReportKind::TaggedOrganism, "vrdive", 3, "d1", true),
                              Report(ReportKind::TaggedOrganism, "vrdive", 4)},
                             now);
  EXPECT_EQ(row.lateReports, 1);
  EXPECT_EQ(row.cells[size_t(server::Activity::Tag)].lastTicks,
            kNewYear2024 + 4 * 60 * kTicksPerSecond);
}

TEST(ClassGridTest, JournalGroupsIntoSessionsWithCompletionsInTheirOwn) {
  std::vector<server::JournalEntry> entries;
  // The boat visit b1 is put between two reports of dive d1, and the completion has an empty dive
  // id, so grouping by neighbouring entries or by dive id alone would give the wrong sessions.
  for (const server::StoredReport& report : {Report(ReportKind::StartDive, "vrdive", 0, "d1"),
                                             Report(ReportKind::TaggedOrganism, "vrdive", 1, "d1"),
                                             Report(ReportKind::StartDive, "vrboat", 2, "b1"),
                                             Report(ReportKind::TaggedOrganism, "vrdive", 3, "d1"),
                                             Report(ReportKind::PointComplete, "vrdive", 4, ""),
                                             Report(ReportKind::StartDive, "vrdive", 5, "d2")}) {
    entries.push_back(server::DescribeReport(report));
  }
  std::vector<server::JournalSession> sessions = server::GroupSessions(entries);
  // Fatal, because the checks below index three sessions: d1, b1 and d2.
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(sessions[0].Title(), "Tag dive");
  // The start, both tags and the completion belong to d1, though the boat visit began in between.
  // The completion joins the tag session by its activity, not by its dive id.
  EXPECT_EQ(sessions[0].entries.size(), 4u);
  EXPECT_EQ(sessions[0].Summary(), "2 organisms tagged, completed");
  EXPECT_EQ(sessions[1].Title(), "Boat visit");
  EXPECT_EQ(sessions[1].Summary(), "0 items checked");
  // A new dive id opens a new session even in the same activity.
  EXPECT_EQ(sessions[2].diveId, "d2");
}

TEST_F(ServerTest, AnOpenClassPageHearsEachReportAsItArrives) {
  Browser browser = SignInForSetUp();
  std::string page = Client().Get("/class/AB3CD", browser.headers)->body;
  // The address of the stream is read from the page itself, so the test follows the link that a
  // browser would. The 11 is the length of data-live=" up to and including the quote.
  std::string live = page.substr(page.find("data-live=\"") + 11);
  live = live.substr(0, live.find('"'));
  ASSERT_EQ(live.rfind("/class/AB3CD/events?since=", 0), 0u) << live;
  EXPECT_NE(page.find("<tr id=\"row-" + MemberId("Noa") + "\">"), std::string::npos);
  std::string uuid = Uuid("Noa");
  // The row id as it appears inside the event's JSON, quotes included. It matches the id of the
  // table row checked above.
  std::string row = "\"id\":\"row-" + MemberId("Noa") + "\"";

  // The listener thread alone writes this string while it runs; the test reads it after join, so
  // it needs no lock.
  std::string received;
  std::atomic<bool> heard{false};
  std::thread listener([&] {
    httplib::Client client("127.0.0.1", server_->Port());
    // Bounds the wait: if the stream stays silent for ten seconds the request ends, and join
    // returns instead of hanging.
    client.set_read_timeout(10);
    client.Get(live, browser.headers, [&](const char* data, size_t length) {
      received.append(data, length);
      // Searches all the text so far, not just the new chunk, because the row id may be split
      // across two chunks.
      heard = received.find(row) != std::string::npos;
      // Returning false makes the client drop the request. The stream would otherwise stay open
      // after the row has arrived.
      return !heard.load();
    });
  });
  // Gives the listener time to open its stream before the report is sent, so the report arrives
  // while the page is listening.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(PostForm("/api/taggedOrganism", TagFields(uuid, server::NowTicks()))->status, 200);
  listener.join();
  EXPECT_TRUE(heard) << received;
  EXPECT_NE(received.find("event: row"), std::string::npos) << received;
  EXPECT_NE(received.find("class=\\\"ended\\\">ended<time"), std::string::npos) << received;
}

TEST_F(ServerTest, AClassPageStreamEndsWhenItsSessionIsSignedOut) {
  Browser browser = SignInForSetUp();
  std::string received;
  std::thread listener([&] {
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_read_timeout(10);
    client.Get("/class/AB3CD/events?since=0", browser.headers,
               [&](const char* data, size_t length) {
                 received.append(data, length);
                 // The client never hangs up by itself here, so an end event in the text must have
                 // come from the server.
                 return true;
               });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Signing out comes first and the report second, so the report finds a stream whose session has
  // already gone.
  ASSERT_EQ(Change(browser, "/logout", "")->status, 303);
  // The next change in the class wakes the stream, which finds its session gone.
  ASSERT_EQ(PostForm("/api/taggedOrganism", TagFields(Uuid("Sam"), kNewYear2024))->status, 200);
  listener.join();
  EXPECT_NE(received.find("event: end"), std::string::npos) << received;
  // The report that woke the stream was Sam's, so the student's name would appear if the row had
  // still been sent.
  EXPECT_EQ(received.find("Sam Lee"), std::string::npos) << "nothing more of the class";
}

}  // namespace
}  // namespace server_test

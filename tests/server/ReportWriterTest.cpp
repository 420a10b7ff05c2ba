// Reports committed in groups: a report the database refuses costs only itself, whether it is
// one statement (an entry) or two (a completion's entry and its mark).

#include <future>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "server/ClassroomStore.h"
#include "server/Database.h"
#include "server/ReportLog.h"

namespace server_test {
namespace {

using server::RecordResult;

// Records seven reports for one student from seven threads at once, while triggers planted in the
// database make it refuse two of them. Tag builds the six plain entries, whose serial number sets
// both the key and the tick. The seventh is a completion, made by hand. The schema, the class and
// the student's progress must exist before the triggers and the reports, since recording needs the
// student's id.
server::ValidReport Tag(const std::string& scene, int serial) {
  server::ValidReport report;
  report.kind = server::ReportKind::TaggedOrganism;
  report.sceneId = scene;
  report.ticks = kNewYear2024 + serial;
  report.fields = {{"sceneId", scene}, {"creatureName", "Clownfish"}};
  report.key = "tag-" + std::to_string(serial);
  return report;
}

TEST(ReportWriter, AReportTheDatabaseRefusesCostsOnlyItselfInItsGroup) {
  // Declared before the database, so it is destroyed after it and the file's directory outlives
  // its use.
  TempDir dir;
  server::Database db;
  std::string error;
  ASSERT_TRUE(db.Open((dir.Path() / "classroom.db").string(), &error)) << error;
  server::ClassroomStore store(db);
  server::ReportLog log(db);
  ASSERT_TRUE(store.CreateSchema(&error) && log.CreateSchema(&error)) << error;
  server::NewClass newClass;
  newClass.code = "AB3CD";
  newClass.title = "Reef Biology";
  newClass.students.push_back(server::SplitFullName("Noa Kealoha"));
  const std::optional<int64_t> classId = store.AddClass(newClass, &error);
  ASSERT_TRUE(classId) << error;
  const auto progress = store.OpenProgress(*classId, store.Members(*classId).at(0).id);
  ASSERT_TRUE(progress);
  {
    auto use = db.Lock();
    // ABORT undoes only the statement that failed and leaves the transaction open with its earlier
    // changes. A completion whose mark is refused therefore does not lose its entry by the trigger
    // alone; the log has to take it back.
    ASSERT_TRUE(
        use->Exec("CREATE TRIGGER refused BEFORE INSERT ON reports "
                  "WHEN NEW.scene_id = 'refused' BEGIN SELECT RAISE(ABORT, 'no'); END; "
                  "CREATE TRIGGER unmarked BEFORE UPDATE ON students "
                  "WHEN NEW.sites_done = 1 BEGIN SELECT RAISE(ABORT, 'no'); END;",
                  &error))
        << error;
  }

  std::vector<server::ValidReport> reports;
  // The refused entry sits third of six, so there are good ones on both sides of it.
  for (int i = 0; i < 6; ++i) reports.push_back(Tag(i == 2 ? "refused" : "vrdive", i));
  server::ValidReport completion;
  completion.kind = server::ReportKind::PointComplete;
  // This scene passes the first trigger, so only the update of the student's mark can fail.
  completion.sceneId = "vrsites";
  completion.completes = server::Activity::Sites;
  completion.key = "sites-done";
  reports.push_back(completion);
  // Sent at once, so that they share commits.
  std::vector<std::future<RecordResult>> results;
  // The async policy forces real threads; a deferred call would run only when its result is asked
  // for, one after another. Each task refers to its element in `reports`, which must not change
  // until all have finished.
  for (const auto& report : reports)
    results.push_back(std::async(std::launch::async, [&] {
      return log.Record(progress->studentId, report, false, kNewYear2024);
    }));
  for (size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(reports[i].key);
    const bool refused = i == 2 || reports[i].completes;
    EXPECT_EQ(results[i].get(), refused ? RecordResult::Failed : RecordResult::Recorded);
  }
  // Seven were sent; the refused entry and the completion leave 7 - 2 = 5.
  EXPECT_EQ(log.CountFor(progress->studentId), 5) << "the completion's entry went with its mark";
}

}  // namespace
}  // namespace server_test

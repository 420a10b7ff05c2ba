// A class's worth of headsets reporting at once, with the teacher's live pages open: nothing
// lost; and the services killed in the middle of it lose no report they acknowledged. Speeds are
// printed, not asserted.

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <latch>
#include <mutex>
#include <set>
#include <thread>

#include "ServerFixture.h"
#include "support/LoadClass.h"

// Puts a class of students on the services twice: once on a server inside the test, once on a
// spawned program that is killed under load. Both runs write a seed file, fetch the students'
// uuids over HTTP and give each student a thread that posts reports and counts those the reply
// confirms as recorded. The first run compares that count with the server's own. The second opens
// the database file after the process has gone and the threads have been joined, and looks for
// each acknowledged tick value.
extern char** environ;

namespace server_test {
namespace {

// The seed, the threads, the latch and the expected totals all follow this number. The kill test
// also needs it large enough: 50 students with 400 reports each can send 20,000, well above the
// 2000 it waits for.
constexpr int kStudents = 50;

httplib::MultipartFormDataItems Report(const std::string& uuid, int64_t ticks) {
  const Fields fields{{"sceneId", "vrdive"},
                      {"courseId", "load-course"},
                      {"uuid", uuid},
                      {"diveId", "G1.4_L-load"},
                      {"location", "(1.0, 2.0, 3.0)"},
                      {"eventTime", std::to_string(ticks)},
                      {"pyramidLocation", "2"},
                      {"creatureName", "Clownfish"}};
  httplib::MultipartFormDataItems items;
  // The empty file name and content type make each item a plain form field rather than an uploaded
  // file.
  for (const auto& [name, value] : fields) items.push_back({name, value, "", ""});
  return items;
}

// A 200 alone is not an acknowledgement: the body must say so too, in exactly this spelling
// without a space. The result is tested first because a failed exchange has no response to look
// into.
bool Recorded(const httplib::Result& result) {
  return result && result->status == 200 &&
         result->body.find("\"recorded\":true") != std::string::npos;
}

TEST(LoadTest, FiftyStudentsReportingWithLivePagesOpenLoseNothing) {
  TempDir dir;
  std::ofstream(dir.Path() / "seed.json") << loadclass::Seed(kStudents);
  server::ServerOptions options;
  options.databasePath = (dir.Path() / "classroom.db").string();
  options.seedFile = (dir.Path() / "seed.json").string();
  server::ClassroomServer services(options);
  std::string error;
  ASSERT_TRUE(services.Start(&error)) << error;
  std::vector<std::string> uuids = loadclass::Uuids(services.Port());
  ASSERT_EQ(uuids.size(), size_t{kStudents});

  // Three teachers' pages follow the class while it plays.
  std::atomic<bool> over{false};
  // This counts chunks that contain a row event, not the events themselves, as one chunk may carry
  // several. That is why the test only asks for more than zero.
  std::atomic<int> pageEvents{0};
  std::vector<std::thread> pages;
  for (int p = 0; p < 3; ++p) {
    pages.emplace_back([&] {
      httplib::Client page("127.0.0.1", services.Port());
      page.set_read_timeout(30);
      page.Get("/class/LOAD1/events?since=0",
               {{"Authorization", "Bearer " + services.TeacherToken()}},
               [&](const char* data, size_t length) {
                 if (std::string_view(data, length).find("event: row") != std::string_view::npos) {
                   ++pageEvents;
                 }
                 // Returning false makes the client drop the stream, which ends Get and lets the
                 // thread finish. The flag is looked at only when data arrives.
                 return !over.load();
               });
    });
  }

  constexpr int kReportsEach = 40;
  std::atomic<int> acknowledged{0};
  std::vector<double> latencies;
  std::mutex latencyMutex;
  // The extra place is for the main thread. No student starts until all clients are built and the
  // main thread has arrived, so the clock below starts with the load.
  std::latch ready(kStudents + 1);
  std::vector<std::thread> students;
  for (int s = 0; s < kStudents; ++s) {
    students.emplace_back([&, s] {
      httplib::Client client("127.0.0.1", services.Port());
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);  // as the game's HTTP client does
      client.set_read_timeout(20);
      ready.arrive_and_wait();
      for (int r = 0; r < kReportsEach; ++r) {
        auto begin = std::chrono::steady_clock::now();
        // Building the form happens inside the timed span, and so does connecting on the first
        // round. Ticks are one second apart for each student; different students share the same
        // values and are told apart by uuid.
        httplib::Result result = client.Post(
            "/api/taggedOrganism", Report(uuids[size_t(s)], kNewYear2024 + r * kTicksPerSecond));
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        if (Recorded(result)) ++acknowledged;
        // The lock is taken after the time was measured, so waiting for other students does not
        // count as latency. Failed reports are timed as well.
        std::lock_guard lock(latencyMutex);
        latencies.push_back(ms);
      }
    });
  }
  ready.arrive_and_wait();
  auto begin = std::chrono::steady_clock::now();
  for (std::thread& student : students) student.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the pages' last gathering
  over = true;
  // A last change wakes the pages so that they notice they are done.
  ASSERT_EQ(httplib::Client("127.0.0.1", services.Port())
                .Post("/api/taggedOrganism", Report(uuids[0], kNewYear2024 - 1))
                ->status,
            200);
  for (std::thread& page : pages) page.join();

  EXPECT_EQ(acknowledged.load(), kStudents * kReportsEach);
  // 50 x 40 = 2000 reports from the students, plus the one that woke the pages. Its tick lies just
  // before the first of theirs, so it is not a repeat.
  EXPECT_EQ(services.ReportCount(), kStudents * kReportsEach + 1) << "rows stored = rows acked";
  EXPECT_GT(pageEvents.load(), 0) << "the open pages heard the class play";
  // The percentiles are read by index, so the list must be in order: with 2000 entries p50 is at
  // 1000 and p99 at 1980.
  std::sort(latencies.begin(), latencies.end());
  std::printf(
      "[ load     ] %d students x %d reports, 3 live pages: %.0f reports/s, p50 %.2f ms, "
      "p99 %.2f ms, max %.2f ms\n",
      kStudents, kReportsEach, double(latencies.size()) / seconds, latencies[latencies.size() / 2],
      latencies[latencies.size() * 99 / 100], latencies.back());
}

// The services as their own program, so that they can be killed outright.
class ServerProcess {
 public:
  // Does not return until the program has printed its port or closed its output. In the second
  // case the port stays 0, which the test checks before using it.
  ServerProcess(const std::filesystem::path& dir) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string binary = std::string(REEFSCOPE_BINARY_DIR) + "/reefscope-server";
    std::string db = (dir / "classroom.db").string();
    std::string seed = (dir / "seed.json").string();
    std::vector<std::string> args{binary, "--db", db, "--seed", seed, "--port", "0"};
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn is
    // done.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its copy of the writing end; otherwise a program that died early
    // would leave fgets waiting for an end of file that cannot come.
    close(out[1]);
    FILE* output = fdopen(out[0], "r");
    char line[512];
    while (fgets(line, sizeof line, output) != nullptr) {
      if (std::sscanf(line, "Reefscope classroom services at http://127.0.0.1:%d", &port_) == 1) {
        break;
      }
    }
    // The reading end stays open for the program's lifetime, as a later print into a closed pipe
    // could kill it.
    output_ = output;
  }
  ~ServerProcess() {
    Kill();
    if (output_ != nullptr) fclose(output_);
  }
  [[nodiscard]] int Port() const { return port_; }
  void Kill() {
    // Makes a second call harmless, since the destructor calls this again after the test did. It
    // also keeps -1 away from kill, where it would mean every process that may be signalled.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Waiting also ensures that the process is really gone before anyone opens its database.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  FILE* output_ = nullptr;
};

TEST(LoadTest, KillingTheServicesDuringLoadLosesNoAcknowledgedReport) {
  TempDir dir;
  std::ofstream(dir.Path() / "seed.json") << loadclass::Seed(kStudents);
  auto process = std::make_unique<ServerProcess>(dir.Path());
  ASSERT_GT(process->Port(), 0);
  std::vector<std::string> uuids = loadclass::Uuids(process->Port());
  ASSERT_EQ(uuids.size(), size_t{kStudents});

  // Each student reports until the services are gone (at most 400 reports each), remembering
  // which reports were acknowledged.
  std::mutex ackedMutex;
  std::set<int64_t> acked;
  std::atomic<int> total{0};
  std::vector<std::thread> students;
  for (int s = 0; s < kStudents; ++s) {
    students.emplace_back([&, s] {
      httplib::Client client("127.0.0.1", process->Port());
      client.set_keep_alive(true);
      client.set_read_timeout(5);
      client.set_connection_timeout(2);
      for (int r = 0; r < 400; ++r) {
        // Every student gets a range of a million ticks and uses at most 400, so no two reports
        // share a value and the tick alone can identify a report.
        int64_t ticks = kNewYear2024 + int64_t{s} * 1'000'000 + r;
        httplib::Result result =
            client.Post("/api/taggedOrganism", Report(uuids[size_t(s)], ticks));
        // Without an answer the report may or may not have been stored, so it is left out of the
        // set.
        if (!result) break;
        if (Recorded(result)) {
          std::lock_guard lock(ackedMutex);
          acked.insert(ticks);
        }
        ++total;
      }
    });
  }
  // Killed in the middle of the load: once a good part of it is in.
  for (int i = 0; i < 1000 && total.load() < 2000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  process->Kill();
  for (std::thread& student : students) student.join();
  // With nothing acknowledged, the check for lost reports would pass without proving anything.
  ASSERT_GT(acked.size(), 0u);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.Path() / "classroom.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, "SELECT event_ticks FROM reports", -1, &rows, nullptr);
  std::set<int64_t> stored;
  while (sqlite3_step(rows) == SQLITE_ROW) stored.insert(sqlite3_column_int64(rows, 0));
  sqlite3_finalize(rows);
  sqlite3_close(db);

  // Each student waits for one answer before sending the next report, so at most one per student
  // can be stored without its acknowledgement having arrived.
  size_t lost = 0;
  for (int64_t ticks : acked) lost += stored.count(ticks) == 0 ? 1 : 0;
  EXPECT_EQ(lost, 0u) << "of " << acked.size() << " acknowledged";
  // Stored but never acknowledged: only the reports in flight when the services died.
  EXPECT_LE(stored.size() - acked.size(), size_t{kStudents});
  std::printf("[ kill -9  ] %zu reports acknowledged, %zu stored, %zu lost\n", acked.size(),
              stored.size(), lost);
}

}  // namespace
}  // namespace server_test

// Nothing a student does is lost, whatever happens to the game or the dashboard: the game
// program is killed (kill -9) at many points of a class session while the dashboard is up,
// failing, gone or silent, and then runs once cleanly; the classroom services' journal holds
// every report the session made, each once.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameProgram.h"
#include "server/ClassroomServer.h"
#include "support/LoopbackServer.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The game program, its output read line by line as it comes.
class GameProcess {
 public:
  explicit GameProcess(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    const std::string program = std::string(REEFSCOPE_BINARY_DIR) + "/reefscope";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
  }
  ~GameProcess() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) ::close(out_);
  }

  // The next whole line; false at the end of the output or after `timeout`.
  bool NextLine(std::string& line, std::chrono::milliseconds timeout = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (const size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        output_ += line + "\n";
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  void Kill() { ::kill(pid_, SIGKILL); }
  // Reads the rest of the output and the exit; the status, or -SIGKILL when killed.
  int Wait() {
    std::string line;
    while (NextLine(line)) {
    }
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    waited_ = true;
    return WIFSIGNALED(raw) ? -WTERMSIG(raw) : WEXITSTATUS(raw);
  }
  [[nodiscard]] const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool waited_ = false;
  std::string buffer_;
  std::string output_;
};

// A dashboard between the game and the services: passes requests on, fails them, answers none,
// or holds one chosen report until the test has killed the game.
class FlakyDashboard {
 public:
  enum class Mode { Up, Failing, Silent };

  explicit FlakyDashboard(int servicesPort) : servicesPort_(servicesPort) {
    for (const char* path :
         {"/findUserProgress", "/backlogPoster", "/vrStartDive", "/vrEndDive", "/vrPointComplete",
          "/viewedAnimation", "/taggedOrganism", "/viewedBoatEquipment", "/viewedObservation"}) {
      for (const char* method : {"POST", "PUT"})
        server_.On(method, std::string("/api") + path,
                   [this](const RecordedRequest& r) { return Handle(r); });
    }
  }
  ~FlakyDashboard() { Release(); }

  [[nodiscard]] std::string Url() const { return server_.Url("/api"); }
  // A new run: `mode`, and the `holdAt`-th report or backlog of the run held (0: none).
  void Begin(Mode mode, int holdAt) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    holdAt_ = holdAt;
    seen_ = 0;
    held_ = false;
    released_ = false;
  }
  bool WaitHeld(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return held_; });
  }
  // Lets every waiting request end (unanswered as far as the killed game is concerned).
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // Copies of a report the services had recorded before, as they said in their answers.
  [[nodiscard]] int Duplicates() const { return duplicates_; }

 private:
  LoopbackReply Handle(const RecordedRequest& r) {
    if (r.path != "/api/findUserProgress") {
      std::unique_lock lock(mutex_);
      const bool hold = ++seen_ == holdAt_;
      if (hold || mode_ == Mode::Silent) {
        held_ = held_ || hold;
        changed_.notify_all();
        changed_.wait_for(lock, 30s, [&] { return released_; });
        return {504, "no answer", "text/plain", {}};
      }
      if (mode_ == Mode::Failing) return {500, "the dashboard is down", "text/plain", {}};
    }
    httplib::Client services("127.0.0.1", servicesPort_);
    services.set_read_timeout(10, 0);
    const std::string type = r.Header("Content-Type");
    auto answer = r.method == "PUT" ? services.Put(r.target.c_str(), r.body, type.c_str())
                                    : services.Post(r.target.c_str(), r.body, type.c_str());
    if (!answer) return {502, "the services did not answer", "text/plain", {}};
    const auto body = nlohmann::json::parse(answer->body, nullptr, false);
    if (body.is_object()) {
      if (body.value("duplicate", false)) ++duplicates_;
      duplicates_ += body.value("duplicates", 0);
    }
    return {answer->status, answer->body, "application/json", {}};
  }

  int servicesPort_;
  testsupport::LoopbackServer server_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Mode mode_ = Mode::Up;
  int holdAt_ = 0;
  int seen_ = 0;
  bool held_ = false;
  bool released_ = false;
  std::atomic<int> duplicates_{0};
};

// The report a transcript line shows: "dashboard <- POST /taggedOrganism (...)" gives
// "POST /taggedOrganism"; none for the progress requests and backlogs.
std::optional<std::string> ReportOf(const std::string& line) {
  const size_t at = line.find("dashboard <- ");
  if (at == std::string::npos) return std::nullopt;
  const std::string rest = line.substr(at + 13);
  const std::string kind = rest.substr(0, rest.find(" ("));
  if (kind == "POST /findUserProgress" || kind == "POST /backlogPoster") return std::nullopt;
  return kind;
}

// The reports journaled in the game's data folder: each record's text by id, the closed ids,
// and the highest id seen (the journal numbers records on from it, run after run).
struct JournalFile {
  std::map<uint64_t, std::string> opened;
  std::set<uint64_t> closed;
  uint64_t highest = 0;
};

JournalFile ReadJournal(const std::filesystem::path& folder) {
  JournalFile journal;
  const auto file = folder / "reports-awaiting-answer.log";
  for (const auto& path : {file, std::filesystem::path(file.string() + ".new")}) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      if (line.size() < 3 || line[1] != ' ') continue;
      const size_t blank = line.find(' ', 2);
      const uint64_t id = std::strtoull(line.c_str() + 2, nullptr, 10);
      journal.highest = std::max(journal.highest, id);
      if (line[0] == 'D') journal.closed.insert(id);
      if (line[0] == 'A' && blank != std::string::npos) journal.opened[id] = line.substr(blank + 1);
    }
  }
  return journal;
}

// A journal record's report as its transcript line names it: "POST /taggedOrganism", and for a
// completed activity the " (sceneId=...)" the line carries.
std::pair<std::string, std::string> KindOfRecord(const std::string& text) {
  const auto record = nlohmann::json::parse(text, nullptr, false);
  if (!record.is_object()) return {};
  const auto& content = record["content"];
  const bool put = content.is_array() && !content.empty() && content[0].contains("putData");
  std::string scene;
  if (content.is_array())
    for (const auto& part : content)
      if (part.value("section", "") == "sceneId") scene = part.value("data", "");
  return {(put ? "PUT " : "POST ") + record.value("url", ""), " (sceneId=" + scene + ")"};
}

// The services' name of each kind of report.
const std::map<std::string, std::string> kKinds = {
    {"POST /vrStartDive", "initDive"},
    {"PUT /vrStartDive", "startDive"},
    {"PUT /vrEndDive", "endDive"},
    {"POST /vrPointComplete", "pointComplete"},
    {"POST /viewedAnimation", "viewedAnimation"},
    {"POST /taggedOrganism", "taggedOrganism"},
    {"POST /viewedBoatEquipment", "viewedBoatEquipment"},
    {"POST /viewedObservation", "viewedObservation"}};

class FaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        std::filesystem::temp_directory_path() / ("reefscope-faults-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    services = apps_test::StartDemoServices(dir);
    ASSERT_TRUE(services);
  }
  void TearDown() override {
    if (services) services->Stop();
    std::filesystem::remove_all(dir);
  }
  std::vector<std::string> Args(const std::string& dashboard) const {
    return {"--accounts-url", services->AccountsUrl(), "--dashboard-url", dashboard,
            "--data-dir",     (dir / "game").string(), "--autoplay",      "--player",
            "Kai Nakamura"};
  }
  // Kai's journal as the services hold it: entries per kind.
  std::map<std::string, int> Recorded() const {
    httplib::Client client("127.0.0.1", services->Port());
    httplib::MultipartFormDataItems form{{"quick_code", "reef5", "", ""}};
    auto roster = client.Post("/quick_class", form);
    std::map<std::string, int> kinds;
    if (!roster) return kinds;
    const auto answer = nlohmann::json::parse(roster->body);
    std::string kai;
    for (const auto& s : answer["students"])
      if (s["first_name"] == "Kai") kai = s["id"].dump();
    for (const auto& e : services->Journal(answer["course"]["course_id"].get<std::string>(), kai))
      ++kinds[e.kind];
    return kinds;
  }

  std::filesystem::path dir;
  std::unique_ptr<server::ClassroomServer> services;
};

TEST_F(FaultTest, KilledAtAnyPointOfASessionTheJournalStillHoldsEveryReportOnce) {
  using Mode = FlakyDashboard::Mode;
  FlakyDashboard dashboard(services->Port());
  testsupport::ClosedPort closed;
  struct Point {
    const char* what;
    Mode mode;
    bool gone;        // the dashboard's port is closed
    int holdAt;       // killed while this request of the run (a report or a backlog) is unanswered
    int afterReport;  // killed once the transcript shows this report of the run
  };
  const Point points[] = {
      {"dashboard up, 3rd request in flight", Mode::Up, false, 3, 0},
      {"dashboard up, just after the 6th report", Mode::Up, false, 0, 6},
      {"dashboard failing, 2nd request in flight", Mode::Failing, false, 2, 0},
      {"dashboard failing, just after the 9th report", Mode::Failing, false, 0, 9},
      {"dashboard gone, just after the 4th report", Mode::Up, true, 0, 4},
      {"dashboard gone, just after the 11th report", Mode::Up, true, 0, 11},
      {"dashboard up, the 1st request (the backlog) in flight", Mode::Up, false, 1, 0},
      {"dashboard never answering, just after the 7th report", Mode::Silent, false, 0, 7},
      {"dashboard never answering, quit at the end (no kill)", Mode::Silent, false, 0, 0},
      {"dashboard failing, the 13th request in flight", Mode::Failing, false, 13, 0},
      {"dashboard up, the 1st request in flight", Mode::Up, false, 1, 0},
      {"dashboard gone, just after the 1st report", Mode::Up, true, 0, 1},
      {"dashboard up, the 15th request in flight", Mode::Up, false, 15, 0},
  };
  std::map<std::string, std::set<std::string>> made;  // kind -> the lines that made them
  int madeCount = 0;
  int unshown = 0;  // reports journaled, not yet on the transcript when the game was killed
  const auto note = [&](const std::string& output) {
    int n = 0;
    size_t start = 0;
    for (size_t nl; (nl = output.find('\n', start)) != std::string::npos; start = nl + 1) {
      const std::string line = output.substr(start, nl - start);
      if (const auto kind = ReportOf(line)) {
        ++n;
        // Each run has its own dive: a report is its line within its run, except that an
        // activity is completed once however often it is reported.
        made[*kind].insert(*kind == "POST /vrPointComplete"
                               ? line.substr(line.find(" ("))
                               : line + "#" + std::to_string(madeCount));
      }
    }
    return n;
  };
  std::cout << "| kill point | reports made in the run | exit |\n|---|---|---|\n";
  for (const Point& p : points) {
    SCOPED_TRACE(p.what);
    dashboard.Begin(p.mode, p.holdAt);
    const JournalFile before = ReadJournal(dir / "game");
    GameProcess game(Args(p.gone ? closed.Url("/api") : dashboard.Url()));
    if (p.holdAt > 0) {
      EXPECT_TRUE(dashboard.WaitHeld(60s)) << "the run never got that far";
      game.Kill();
    } else if (p.afterReport > 0) {
      int reports = 0;
      std::string line;
      while (reports < p.afterReport && game.NextLine(line))
        if (ReportOf(line)) ++reports;
      game.Kill();
    }
    const int status = game.Wait();
    dashboard.Release();
    const int n = note(game.output());
    // A report is journaled before anything of its frame is seen, so a kill can fall after its
    // record and before its transcript line: such reports are the run's last, still open.
    if (status == -SIGKILL) {
      const JournalFile after = ReadJournal(dir / "game");
      const uint64_t madeInRun =
          after.highest > before.highest ? after.highest - before.highest : 0;
      for (uint64_t id = before.highest + static_cast<uint64_t>(n) + 1; id <= after.highest; ++id) {
        const auto it = after.opened.find(id);
        ASSERT_TRUE(it != after.opened.end() && !after.closed.contains(id))
            << "report " << id << " of " << madeInRun << " was not shown yet is not open";
        const auto [kind, scene] = KindOfRecord(it->second);
        ++unshown;
        made[kind].insert(kind == "POST /vrPointComplete"
                              ? scene
                              : "unshown #" + std::to_string(id) + "#" + std::to_string(madeCount));
      }
    }
    ++madeCount;
    std::cout << "| " << p.what << " | " << n << " | "
              << (status == -SIGKILL ? std::string("killed") : std::to_string(status)) << " |\n";
    if (p.holdAt == 0 && p.afterReport == 0) {
      EXPECT_EQ(status, 0) << game.output();
    }
  }

  dashboard.Begin(Mode::Up, 0);
  GameProcess clean(Args(dashboard.Url()));
  const int status = clean.Wait();
  ASSERT_EQ(status, 0) << clean.output();
  EXPECT_NE(clean.output().find("dashboard <- POST /backlogPoster"), std::string::npos);
  note(clean.output());

  const auto recorded = Recorded();
  int total = 0, totalRecorded = 0;
  for (const auto& [kind, lines] : made) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(kKinds.contains(kind));
    const auto it = recorded.find(kKinds.at(kind));
    const int got = it == recorded.end() ? 0 : it->second;
    EXPECT_EQ(got, static_cast<int>(lines.size()));
    total += static_cast<int>(lines.size());
    totalRecorded += got;
  }
  std::cout << "reports made " << total << ", recorded " << totalRecorded << " (" << unshown
            << " killed before they were shown)"
            << ", copies the services counted once " << dashboard.Duplicates() << "\n";
}

}  // namespace

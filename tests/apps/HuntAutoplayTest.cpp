// The hunt end to end: the game program, opened from the journal's link straight into the hunt,
// lets its autopilot play it against classroom services started here; the student's journal
// holds what happened.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/ClassroomServer.h"

namespace {

struct RunResult {
  int status = -1;
  std::string output;
};

RunResult RunGame(const std::string& args) {
  const std::string cmd = std::string(REEFSCOPE_BINARY_DIR) + "/reefscope " + args + " 2>&1";
  RunResult r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

class HuntAutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("reefscope-hunt-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    server::ServerOptions o;
    o.databasePath = (dir / "classroom.db").string();
    o.seedFile = std::string(REEFSCOPE_SOURCE_DIR) + "/content/classroom/demo.json";
    services = std::make_unique<server::ClassroomServer>(o);
    std::string error;
    ASSERT_TRUE(services->Start(&error)) << error;
    // The journal's link names the class, the student and the activity.
    httplib::Client client("127.0.0.1", services->Port());
    auto roster = client.Post("/quick_class",
                              httplib::MultipartFormDataItems{{"quick_code", "reef5", "", ""}});
    ASSERT_TRUE(roster);
    const auto answer = nlohmann::json::parse(roster->body);
    course = answer["course"]["course_id"].get<std::string>();
    for (const auto& s : answer["students"])
      if (s["first_name"] == "Kai") kai = s["id"].dump();
    ASSERT_FALSE(kai.empty());
  }
  void TearDown() override {
    services->Stop();
    std::filesystem::remove_all(dir);
  }

  // Plays the hunt as Kai, opened from the journal in a browser tab.
  RunResult PlayHunt(const std::string& mode) const {
    // Headless even where a display is set: the runs are read off the transcript.
    return RunGame("--headless --accounts-url " + services->AccountsUrl() + " --dashboard-url " +
                   services->DashboardUrl() + " --data-dir " + (dir / "game").string() +
                   " --autoplay=" + mode + " --platform web --page-url " +
                   "'https://play.reefscope.example/?quicklaunch=REEF5&userid=" + kai +
                   "&scene=hunt'");
  }
  // The texts of Kai's journal entries of `kind`.
  std::vector<std::string> Entries(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const auto& e : services->Journal(course, kai))
      if (e.kind == kind) texts.push_back(e.text);
    return texts;
  }
  std::string Journal() const { return services->JournalText(course, kai); }

  std::filesystem::path dir;
  std::unique_ptr<server::ClassroomServer> services;
  std::string course;
  std::string kai;
};

TEST_F(HuntAutoplayTest, TheStudentWatchesEveryHuntAndTheJournalListsOnePerSpot) {
  const RunResult run = PlayHunt("play");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* said :
       {"autopilot: follows the snail trail", "autopilot: walks to the light beacon",
        "Title: Good job!", "You watched 2 of the 3 snails hunt.",
        "autopilot: every snail on the bar has hunted", "autopilot: done"})
    EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
  // Hunts are numbered from 0 on the wire and from 1 in the journal.
  size_t at = 0;
  for (const char* number : {"whichAnimation=0", "whichAnimation=1", "whichAnimation=2"}) {
    at = run.output.find(number, at);
    EXPECT_NE(at, std::string::npos) << number << "\n" << run.output;
  }
  const std::vector<std::string> hunts = Entries("viewedAnimation");
  ASSERT_EQ(hunts.size(), 3u) << Journal();
  for (size_t i = 0; i < hunts.size(); ++i)
    EXPECT_EQ(hunts[i].rfind("Watched cone snail hunt " + std::to_string(i + 1) + " for ", 0), 0u)
        << hunts[i];
  EXPECT_EQ(Entries("pointComplete").size(), 1u) << Journal();
  EXPECT_EQ(run.output.find("Title: Good job!", run.output.find("whichAnimation=2")),
            std::string::npos)
      << "the last hunt ends the activity without the panel";
}

TEST_F(HuntAutoplayTest, TheTimeRunningOutEndsTheHuntCompletedWithNoHuntWatched) {
  const RunResult run = PlayHunt("idle");
  ASSERT_EQ(run.status, 0) << run.output;
  const size_t hint = run.output.find("Title: Stuck?");
  const size_t end = run.output.find("/vrEndDive (sceneId=vrhunt)");
  ASSERT_NE(hint, std::string::npos) << run.output;
  ASSERT_NE(end, std::string::npos) << run.output;
  EXPECT_LT(hint, end);
  EXPECT_NE(run.output.find("/vrPointComplete (sceneId=vrhunt)"), std::string::npos);
  EXPECT_TRUE(Entries("viewedAnimation").empty()) << Journal();
  EXPECT_EQ(Entries("pointComplete").size(), 1u) << Journal();
}

}  // namespace

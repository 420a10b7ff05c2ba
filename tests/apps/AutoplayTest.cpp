// The whole game, end to end: the game program plays a class session through its autopilot
// against classroom services started here, and the student's journal holds what happened.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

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

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("reefscope-autoplay-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    server::ServerOptions o;
    o.databasePath = (dir / "classroom.db").string();
    o.seedFile = std::string(REEFSCOPE_SOURCE_DIR) + "/content/classroom/demo.json";
    services = std::make_unique<server::ClassroomServer>(o);
    std::string error;
    ASSERT_TRUE(services->Start(&error)) << error;
  }
  void TearDown() override {
    services->Stop();
    std::filesystem::remove_all(dir);
  }
  std::string Args(const std::string& extra) const {
    // Headless even where a display is set: these runs check what the student and the
    // dashboard saw, not the window.
    return "--headless --accounts-url " + services->AccountsUrl() + " --dashboard-url " +
           services->DashboardUrl() + " --data-dir " + (dir / "game").string() + " " + extra;
  }
  std::filesystem::path dir;
  std::unique_ptr<server::ClassroomServer> services;
};

TEST_F(AutoplayTest, AStudentSignsInPlaysTheDiveAndTheJournalHoldsIt) {
  const RunResult run = RunGame(Args("--autoplay --player \"Kai Nakamura\""));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("autopilot: done"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("/taggedOrganism"), std::string::npos) << run.output;
  // The journal of the student who played holds the dive and its tags.
  httplib::Client client("127.0.0.1", services->Port());
  httplib::MultipartFormDataItems form{{"quick_code", "reef5", "", ""}};
  auto roster = client.Post("/quick_class", form);
  ASSERT_TRUE(roster);
  const auto answer = nlohmann::json::parse(roster->body);
  std::string kai;
  for (const auto& s : answer["students"])
    if (s["first_name"] == "Kai") kai = s["id"].dump();
  const auto journal = services->Journal(answer["course"]["course_id"].get<std::string>(), kai);
  int tags = 0, dives = 0;
  for (const auto& e : journal) {
    tags += e.kind == "taggedOrganism";
    dives += e.activity == "Tag";
  }
  EXPECT_GE(tags, 5) << services->JournalText(answer["course"]["course_id"], kai);
  EXPECT_GT(dives, tags) << "the dive's start and end are in the journal too";
}

TEST_F(AutoplayTest, IdleDiverSeesTheLowOxygenWarningAndTheTimedEnd) {
  const RunResult run = RunGame(Args("--autoplay=idle"));
  ASSERT_EQ(run.status, 0) << run.output;
  const size_t warning = run.output.find("Low oxygen warning!");
  const size_t end = run.output.find("/vrEndDive");
  ASSERT_NE(warning, std::string::npos) << run.output;
  ASSERT_NE(end, std::string::npos) << run.output;
  EXPECT_LT(warning, end);
  // Time ran out: the dive counts as completed, and nothing was tagged.
  EXPECT_NE(run.output.find("/vrPointComplete"), std::string::npos);
  EXPECT_EQ(run.output.find("/taggedOrganism"), std::string::npos);
}

TEST_F(AutoplayTest, BadOptionsAreRefusedClearly) {
  const RunResult run = RunGame("--platform moon");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("--platform takes desktop, android or web"), std::string::npos);
}

}  // namespace

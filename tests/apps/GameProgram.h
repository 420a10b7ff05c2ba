#pragma once
// What the end-to-end tests share: the game program run to its end with everything it printed,
// a data folder of each test's own, and classroom services started here with the demo class,
// whose student Kai's journal the tests read.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "server/ClassroomServer.h"

namespace apps_test {

/// @brief How a run of the game program ended, and what it printed (both streams).
using GameRun = CommandRun;

/// @brief Runs the built game program with `args` (as a shell reads them) to its end. Headless
/// even where a display is set: the runs are read off the transcript, not the window.
inline GameRun RunGame(const std::string& args) {
  return RunCommand(std::string(REEFSCOPE_BINARY_DIR) + "/reefscope --headless " + args);
}

/// @brief How often `fragment` stands in `text`, overlapping ones included.
inline size_t Occurrences(const std::string& text, const std::string& fragment) {
  size_t n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
    ++n;
  return n;
}

/// @brief Classroom services with the demo class started on 127.0.0.1, their database `file`
/// in `dir`; null, with the test failed, when they do not start.
inline std::unique_ptr<server::ClassroomServer> StartDemoServices(
    const std::filesystem::path& dir, const std::string& file = "classroom.db") {
  server::ServerOptions o;
  o.databasePath = (dir / file).string();
  o.seedFile = std::string(REEFSCOPE_SOURCE_DIR) + "/content/classroom/demo.json";
  auto services = std::make_unique<server::ClassroomServer>(o);
  std::string error;
  if (services->Start(&error)) return services;
  ADD_FAILURE() << "the classroom services did not start: " << error;
  return nullptr;
}

/// @brief A test with a folder of its own, `dir`, empty at the start and gone at the end. The
/// folder itself is not made: the game makes its data folder when it needs one.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("reefscope-" + std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()) +
           "-" + test->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

/// @brief A test beside classroom services started on 127.0.0.1 with the demo class, their
/// database in `dir`; the game's data folder is `dir`/game.
class ClassroomTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    std::filesystem::create_directories(dir);
    services = StartDemoServices(dir);
    ASSERT_TRUE(services);
  }
  void TearDown() override {
    if (services) services->Stop();
    GameFolderTest::TearDown();
  }

  /// @brief The game's options to use these services and its own data folder, then `extra`.
  std::string Args(const std::string& extra) const {
    return "--accounts-url " + services->AccountsUrl() + " --dashboard-url " +
           services->DashboardUrl() + " --data-dir " + (dir / "game").string() + " " + extra;
  }

  /// @brief Reads the demo class's course and its student Kai as the class-code service lists
  /// them (what the game itself sees), into `course` and `kai`.
  void FindKai() {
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
  /// @brief Kai's journal, in the order things happened (FindKai first).
  std::vector<server::JournalEntry> Journal() const { return services->Journal(course, kai); }
  /// @brief The texts of Kai's journal entries of `kind`.
  std::vector<std::string> Entries(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const auto& e : Journal())
      if (e.kind == kind) texts.push_back(e.text);
    return texts;
  }
  /// @brief Kai's journal as the teacher reads it, for failure messages.
  std::string JournalText() const { return services->JournalText(course, kai); }

  std::unique_ptr<server::ClassroomServer> services;
  std::string course;
  std::string kai;
};

}  // namespace apps_test

// The game's deployment settings in layers: the package's defaults in its content folder, the
// system's file, the user's, then the command line, each over the ones before member by member.
// --print-settings shows each value with its source and the key only as set or not set; and a
// school's address in the system's file is where the game really goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "GameProgram.h"
#include "ProgramRun.h"
#include "server/ClassroomServer.h"

namespace apps_test {
namespace {

namespace fs = std::filesystem;

const char* kKeys[] = {"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"};

class SettingsLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The package's defaults: a content folder of the test's own.
    fs::create_directories(dir.path() / "content/scenes");
    Package(R"({"classroom": {"key": ")" + std::string(kKeys[0]) + R"("},
      "accounts": {"productionAddress": "http://package.example/quick_class",
                   "developmentAddress": "http://package-dev.example/quick_class"}})");
  }
  void Package(const std::string& json) {
    WriteText(dir.path() / "content/settings/deployment.json", json);
  }
  void System(const std::string& json) { WriteText(dir.path() / "etc/deployment.json", json); }
  void User(const std::string& json) {
    WriteText(dir.path() / "config/reefscope/deployment.json", json);
  }
  CommandRun Game(const std::string& args) const {
    return RunCommand(OwnSettingsEnvironment(dir.path()) + REEFSCOPE_BINARY_DIR +
                      "/reefscope --content " + (dir.path() / "content").string() + " --data-dir " +
                      (dir.path() / "data").string() + " " + args);
  }
  // The source and value --print-settings shows for one setting, as "source | value".
  static std::string Shown(const std::string& report, const std::string& name) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string first;
      words >> first;
      if (first != name) continue;
      std::string rest;
      std::getline(words >> std::ws, rest);
      // Sources are words and blanks; the value is what follows two blanks.
      const size_t gap = rest.find("  ");
      return rest.substr(0, gap) + " | " + rest.substr(rest.find_first_not_of(' ', gap));
    }
    return "(missing)";
  }
  TestFolder dir;
};

TEST_F(SettingsLayersTest, EachLayerOverridesTheOnesBeforeItMemberByMember) {
  const std::string schoolKey = R"("classroom": {"key": ")" + std::string(kKeys[1]) + R"("})";
  const struct {
    const char* layers;
    const char* address;
    const char* key;
    bool ownServices;
  } cases[] = {
      {"package", "package default | http://package.example/quick_class", "package default | set",
       true},
      {"system", "system | http://system.example/quick_class", "system | set", false},
      {"user", "user | http://user.example/quick_class", "system | set", false},
      {"command line", "command line | http://cli.example/quick_class", "system | set", false},
  };
  int step = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layers);
    // Each step adds a layer over the ones before.
    if (step == 1)
      System(R"({"accounts": {"productionAddress": "http://system.example/quick_class"},)" +
             schoolKey + "}");
    if (step == 2)  // the user's file gives no key: the system's stays
      User(R"({"accounts": {"productionAddress": "http://user.example/quick_class"}})");
    const CommandRun run = Game(
        step == 3
            ? "--print-settings --set accounts.productionAddress=http://cli.example/quick_class"
            : "--print-settings");
    ++step;
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Shown(run.output, "accounts.productionAddress"), c.address) << run.output;
    EXPECT_EQ(Shown(run.output, "accounts.developmentAddress"),
              "package default | http://package-dev.example/quick_class");
    EXPECT_EQ(Shown(run.output, "classroom.key"), c.key) << run.output;
    for (const char* key : kKeys) EXPECT_EQ(run.output.find(key), std::string::npos);
    EXPECT_EQ(run.output.find("the game starts its own") != std::string::npos, c.ownServices);
    // Only the accounts are named above the package: the dashboard would take no reports.
    EXPECT_EQ(run.output.find("the dashboard keeps its development addresses") != std::string::npos,
              !c.ownServices)
        << run.output;
  }
}

TEST_F(SettingsLayersTest, AMissingKeyShowsNotSetAndMistakesStopTheGameNamingTheFile) {
  Package(R"({"accounts": {"productionAddress": "http://package.example/quick_class"}})");
  const CommandRun keyless = Game("--print-settings");
  ASSERT_EQ(keyless.status, 0) << keyless.output;
  EXPECT_EQ(Shown(keyless.output, "classroom.key"), "nowhere | not set");

  // Other users of the machine can read a command line: the key is never taken from one.
  const CommandRun onTheLine =
      Game("--print-settings --set classroom.key=" + std::string(kKeys[1]));
  EXPECT_EQ(onTheLine.status, 2);
  EXPECT_NE(onTheLine.output.find("--set does not take classroom.key"), std::string::npos)
      << onTheLine.output;
  EXPECT_EQ(onTheLine.output.find(kKeys[1]), std::string::npos) << onTheLine.output;

  User(R"({"accounts": {"productionAddress": "http://user.example/quick_class",}})");
  const CommandRun broken = Game("--print-settings");
  EXPECT_EQ(broken.status, 2);
  EXPECT_NE(broken.output.find((dir.path() / "config/reefscope/deployment.json").string() +
                               ": the settings file is not JSON"),
            std::string::npos)
      << broken.output;
}

TEST_F(SettingsLayersTest, TheSchoolsAddressesInTheSystemFileAreTheServicesTheGameUses) {
  fs::remove_all(dir.path() / "content");
  const auto school = StartDemoServices(dir.path(), "school.db");
  ASSERT_TRUE(school);
  System(R"({"accounts": {"productionAddress": ")" + school->AccountsUrl() +
         R"("}, "dashboard": {"productionBase": ")" + school->DashboardUrl() + R"("}})");
  const CommandRun run =
      RunCommand(OwnSettingsEnvironment(dir.path()) + REEFSCOPE_BINARY_DIR +
                 "/reefscope --headless --autoplay=idle --max-seconds 20 --data-dir " +
                 (dir.path() / "data").string());
  school->Stop();
  EXPECT_EQ(run.output.find("Classroom services on"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("keeps its development addresses"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("dashboard <- POST /findUserProgress"), std::string::npos)
      << run.output;
  EXPECT_GT(school->ReportCount(), 0) << run.output;
}

}  // namespace
}  // namespace apps_test

// The gamified dive end to end: the game program starts in the gamified menu scene, its
// autopilot plays one game in every mode, and the device's score tables hold the results.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct GameRun {
  int status = -1;
  std::string output;
};

GameRun Game(const std::string& args) {
  // Headless even where a display is set: the runs are read off the transcript.
  const std::string cmd =
      std::string(REEFSCOPE_BINARY_DIR) + "/reefscope --headless " + args + " 2>&1";
  GameRun r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

size_t Count(const std::string& text, const std::string& fragment) {
  size_t n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
    ++n;
  return n;
}

class GamifiedAutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("reefscope-gamified-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(GamifiedAutoplayTest, OneGameInEveryModeEndsInItsScoreTableAndNothingIsReported) {
  const GameRun run = Game("--scene PhilippinesMenu --autoplay --data-dir " + dir.string());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("autopilot: done"), std::string::npos) << run.output;
  EXPECT_EQ(Count(run.output, "FinalScore: Final Score: "), 5u) << run.output;
  for (const char* sign : {"VERTEBRATES", "INVERTEBRATES", "VENOMOUS", "FREEPLAY", "TIMED"})
    EXPECT_NE(run.output.find(std::string(sign) + " TOP SCORES|  1.\t\t"), std::string::npos)
        << "the score sign shows each result at the top of its table: " << sign;
  EXPECT_NE(run.output.find("You found all the vertebrate organisms"), std::string::npos);
  EXPECT_EQ(run.output.find("dashboard <- "), std::string::npos) << "the game reports nothing";

  std::ifstream file(dir / "prefs.json");
  ASSERT_TRUE(file) << "the preference store was written";
  const auto prefs = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  for (const char* mode : {"Vertebrates", "Invertebrates", "Venomous", "Freeplay", "Timed"}) {
    const std::string key = std::string("scores-") + mode;
    ASSERT_TRUE(prefs.contains(key)) << key;
    const auto table = nlohmann::json::parse(prefs[key].get<std::string>(), nullptr, false);
    ASSERT_TRUE(table.contains("Items")) << key;
    ASSERT_EQ(table["Items"].size(), 1u) << key;
    const auto& record = table["Items"][0];
    EXPECT_GT(record["score"].get<int>(), 0) << key;
    EXPECT_EQ(record["playerName"], "BCR0") << key;
    EXPECT_EQ(record["percentFound"], 100) << key << ": the autopilot finds them all";
  }
  EXPECT_FALSE(prefs.contains("scores-None"));
}

TEST_F(GamifiedAutoplayTest, AnUnknownStartSceneIsRefused) {
  const GameRun missing = Game("--scene Atlantis --data-dir " + dir.string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("there is no scene named \"Atlantis\""), std::string::npos)
      << missing.output;
  const GameRun path = Game("--scene ../settings/deployment --data-dir " + dir.string());
  EXPECT_EQ(path.status, 2);
  EXPECT_NE(path.output.find("--scene takes the name of a scene"), std::string::npos)
      << path.output;
}

}  // namespace

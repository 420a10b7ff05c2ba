// The gamified dive end to end: the game program starts in the gamified menu scene, its
// autopilot plays one game in every mode, and the device's score tables hold the results.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GameProgram.h"

namespace {

using apps_test::GameRun;
using apps_test::Occurrences;
using apps_test::RunGame;

// The base fixture gives each test a folder named after the test and the process and removes it
// beforehand, so no scores from an earlier run can be in the tables. No classroom services are
// started here.
class GamifiedAutoplayTest : public apps_test::GameFolderTest {};

TEST_F(GamifiedAutoplayTest, OneGameInEveryModeEndsInItsScoreTableAndNothingIsReported) {
  const GameRun run = RunGame("--scene PhilippinesMenu --autoplay --data-dir " + dir.string());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("autopilot: done"), std::string::npos) << run.output;
  // Five is one result for each mode in the two lists below; a mode skipped or played twice
  // changes the count.
  EXPECT_EQ(Occurrences(run.output, "FinalScore: Final Score: "), 5u) << run.output;
  for (const char* sign : {"VERTEBRATES", "INVERTEBRATES", "VENOMOUS", "FREEPLAY", "TIMED"})
    EXPECT_NE(run.output.find(std::string(sign) + " TOP SCORES|  1.\t\t"), std::string::npos)
        << "the score sign shows each result at the top of its table: " << sign;
  EXPECT_NE(run.output.find("You found all the vertebrate organisms"), std::string::npos);
  // This prefix is common to the transcript's report lines, so its absence covers every kind of
  // report at once.
  EXPECT_EQ(run.output.find("dashboard <- "), std::string::npos) << "the game reports nothing";

  std::ifstream file(dir / "prefs.json");
  ASSERT_TRUE(file) << "the preference store was written";
  // With exceptions off, malformed JSON gives a discarded value, which the next check turns into a
  // test failure instead of a throw.
  const auto prefs = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  for (const char* mode : {"Vertebrates", "Invertebrates", "Venomous", "Freeplay", "Timed"}) {
    const std::string key = std::string("scores-") + mode;
    ASSERT_TRUE(prefs.contains(key)) << key;
    // Each table is stored as a string that itself holds JSON, hence the second parse.
    const auto table = nlohmann::json::parse(prefs[key].get<std::string>(), nullptr, false);
    ASSERT_TRUE(table.contains("Items")) << key;
    // Must stop the test on failure, since element 0 is read next.
    ASSERT_EQ(table["Items"].size(), 1u) << key;
    const auto& record = table["Items"][0];
    EXPECT_GT(record["score"].get<int>(), 0) << key;
    EXPECT_EQ(record["playerName"], "BCR0") << key;
    EXPECT_EQ(record["percentFound"], 100) << key << ": the autopilot finds them all";
  }
  EXPECT_FALSE(prefs.contains("scores-None"));
}

TEST_F(GamifiedAutoplayTest, AnUnknownStartSceneIsRefused) {
  const GameRun missing = RunGame("--scene Atlantis --data-dir " + dir.string());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("there is no scene named \"Atlantis\""), std::string::npos)
      << missing.output;
  // A path gets a different message from an unknown name, though both exit with 2.
  const GameRun path = RunGame("--scene ../settings/deployment --data-dir " + dir.string());
  EXPECT_EQ(path.status, 2);
  EXPECT_NE(path.output.find("--scene takes the name of a scene"), std::string::npos)
      << path.output;
}

}  // namespace

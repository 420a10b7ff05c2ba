#pragma once
// A small hunting reef built from a description: a row of hunting spots a few metres ahead of
// the student, each with a cone snail whose catch lasts `catchSeconds`, the hunting bar, the
// light beacon, the panels and the buoy; a signed-in player whose reports land in an
// in-process transport; and the student's eyes and hands.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hunt/Player.h"
#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "support/ActivityTest.h"

namespace HuntingActivity {
class GuideSpotlight;
class HuntingSpot;
}  // namespace HuntingActivity

namespace hunttest {

/// @brief One spot of a test reef.
struct Spot {
  std::string name;
  platform::Vector3 position;
  bool active = true;  ///< authored hidden when false
};

/// @brief What a test reef holds.
struct Reef {
  std::vector<Spot> spots;
  float catchSeconds = 2;  ///< one play of each snail's catch
  float baseHintTime = 25;
  int diveLength = 240;
  std::vector<std::string> pictures;  ///< the bar's children; empty: two per spot
};

/// @brief Three spots in a row ahead of the student, below eye level: A, B and C.
[[nodiscard]] Reef ThreeSpots();

/// @brief The scene description of `reef`.
[[nodiscard]] platform::Json HuntScene(const Reef& reef);

/// @brief Start and end titles of the test hunts.
inline constexpr const char* kStartTitle = "Find the snails";
inline constexpr const char* kEndTitle = "Back to class";

class HuntTest : public activitytest::ActivityTest<HuntingActivity::Player> {
 protected:
  void SetUp() override;

 public:
  /// @brief Builds and loads `reef` as the scene "TestHunt".
  static void Load(const Reef& reef);
  /// @brief Loads `reef`, waits for the start panel and clicks it away looking at open water.
  void StartHunt(const Reef& reef);
  /// @brief Frames until `spot`'s hunt has ended (at most `seconds`).
  void RunUntilWatched(const std::string& spot, float seconds = 10);

  /// @brief Turns the head to the spot named `name`.
  static void LookAtSpot(const std::string& name);
  /// @brief Turns the head to open water above the reef, all spots still in view.
  static void LookAtOpenWater();

  [[nodiscard]] static HuntingActivity::Player& Hunt() { return Activity(); }
  [[nodiscard]] static HuntingActivity::HuntingSpot& SpotNamed(const std::string& name);
  [[nodiscard]] static HuntingActivity::GuideSpotlight& Beacon();
  /// @brief Whether the bar's picture `name` is shown.
  [[nodiscard]] static bool PictureShown(const std::string& name);
};

}  // namespace hunttest

#pragma once
// A small hunting reef built from a description: a row of hunting spots a few metres ahead of
// the student, each with a cone snail whose catch lasts `catchSeconds`, the hunting bar, the
// light beacon, the panels and the buoy; a signed-in player whose reports land in an
// in-process transport; and the student's eyes and hands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hunt/Player.h"
#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "platform/core/Engine.h"
#include "platform/net/FakeTransport.h"

namespace platform {
class SceneObject;
}  // namespace platform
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

class HuntTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  /// @brief Builds and loads `reef` as the scene "TestHunt".
  void Load(const Reef& reef);
  /// @brief Loads `reef`, waits for the start panel and clicks it away looking at open water.
  void StartHunt(const Reef& reef);

  /// @brief One frame of `dt` game seconds.
  void Frame(float dt = kStep);
  /// @brief Frames of `dt` until `seconds` have passed.
  void Run(float seconds, float dt = kStep);
  /// @brief Frames until `spot`'s hunt has ended (at most `seconds`).
  void RunUntilWatched(const std::string& spot, float seconds = 10);
  /// @brief Presses the select button for one frame and lets go on the next.
  void Click();
  /// @brief Presses the select button, keeps it down for `frames` more frames, lets go.
  void Hold(int frames);
  /// @brief Turns the head so the gaze rests on `target`.
  static void Look(platform::Vector3 target);
  /// @brief Turns the head to the spot named `name`.
  static void LookAtSpot(const std::string& name);
  /// @brief Turns the head to open water above the reef, all spots still in view.
  static void LookAtOpenWater();

  [[nodiscard]] static HuntingActivity::Player& Hunt();
  [[nodiscard]] static platform::SceneObject& Object(const std::string& name);
  [[nodiscard]] static HuntingActivity::HuntingSpot& SpotNamed(const std::string& name);
  [[nodiscard]] static HuntingActivity::GuideSpotlight& Beacon();
  /// @brief The information panel's title and text while it is shown, else empty texts.
  [[nodiscard]] static std::pair<std::string, std::string> PanelShown();
  /// @brief Whether the bar's picture `name` is shown.
  [[nodiscard]] static bool PictureShown(const std::string& name);

  /// @brief How many reports went to `path` ("/viewedAnimation", ...).
  [[nodiscard]] size_t ReportsTo(const std::string& path) const;
  /// @brief The form fields of every report to `path`, in order.
  [[nodiscard]] std::vector<std::vector<std::pair<std::string, std::string>>> FormsTo(
      const std::string& path) const;

  /// @brief Every game-time step of these tests: exact in binary, so sums stay exact.
  static constexpr float kStep = 0.125f;

  std::unique_ptr<platform::Engine> engine;
  platform::FakeTransport* transport = nullptr;
};

}  // namespace hunttest

#pragma once
// A small two-site dive: a menu scene with the dive site manager (as the main menu has it), a
// dive scene with the reef, both seaweeds, the panels, the buoy and the fader, a signed-in
// player whose reports land in an in-process transport, and the student's hands.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "examining/ExaminingDivePlayerController.h"
#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "platform/core/Engine.h"
#include "platform/net/FakeTransport.h"

class InfoPanel;
namespace platform {
class SceneObject;
}  // namespace platform

namespace sitestest {

/// @brief One dive site of the test region.
struct Site {
  std::string name;
  std::vector<std::string> observations;
  bool largeSeaweed = false;
};

class SitesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  /// @brief The region's two sites, then the menu (its manager) and the dive scene loaded.
  void Load(const Site& healthy, const Site& unhealthy);
  /// @brief Loads the dive, waits for the start panel and clicks it away.
  void StartDive(const Site& healthy, const Site& unhealthy);
  /// @brief Runs frames until the start panel waits for the click.
  void RunToStartPanel();

  /// @brief One frame of `dt` game seconds.
  void Frame(float dt = kStep);
  /// @brief Frames until `seconds` have passed.
  void Run(float seconds);
  /// @brief Frames until `done` holds, at most `seconds`; false when it never did.
  bool RunUntil(const std::function<bool()>& done, float seconds);
  /// @brief Presses the select button for one frame and lets go on the next.
  void Click();
  /// @brief Presses, keeps the button down for `frames` more frames, lets go.
  void Hold(int frames);

  [[nodiscard]] static ExaminingDivePlayerController& Dive();
  [[nodiscard]] static InfoPanel& Panel();
  [[nodiscard]] static std::string PanelTitle();
  [[nodiscard]] static platform::SceneObject& Object(const std::string& name);
  /// @brief The session clock's seconds.
  [[nodiscard]] static float SessionTime();

  /// @brief The paths of the dashboard reports sent so far ("/vrEndDive", ...).
  [[nodiscard]] std::vector<std::string> Reports() const;
  [[nodiscard]] size_t ReportsTo(const std::string& path) const;
  /// @brief The form fields of every report to `path`, in sending order.
  [[nodiscard]] std::vector<std::vector<std::pair<std::string, std::string>>> Forms(
      const std::string& path) const;

  /// @brief Every game-time step of these tests: exact in binary, so sums stay exact.
  static constexpr float kStep = 0.125f;
  static constexpr const char* kStartTitle = "Two reefs";

  std::unique_ptr<platform::Engine> engine;
  platform::FakeTransport* transport = nullptr;
};

}  // namespace sitestest

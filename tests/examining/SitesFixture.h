#pragma once
// A small two-site dive: a menu scene with the dive site manager (as the main menu has it), a
// dive scene with the reef, both seaweeds, the panels, the buoy and the fader, a signed-in
// player whose reports land in an in-process transport, and the student's hands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "examining/ExaminingDivePlayerController.h"
#include "support/ActivityTest.h"

namespace sitestest {

/// @brief One dive site of the test region.
struct Site {
  std::string name;
  std::vector<std::string> observations;
  bool largeSeaweed = false;
};

class SitesTest : public activitytest::ActivityTest<ExaminingDivePlayerController> {
 protected:
  void SetUp() override;

 public:
  SitesTest() { startWithin = 2; }  // the site's start panel may take up to two seconds

  /// @brief The region's two sites, then the menu (its manager) and the dive scene loaded.
  void Load(const Site& healthy, const Site& unhealthy);
  /// @brief Loads the dive, waits for the start panel and clicks it away.
  void StartDive(const Site& healthy, const Site& unhealthy);

  [[nodiscard]] static ExaminingDivePlayerController& Dive() { return Activity(); }
  /// @brief The session clock's seconds.
  [[nodiscard]] static float SessionTime();

  static constexpr const char* kStartTitle = "Two reefs";
};

}  // namespace sitestest

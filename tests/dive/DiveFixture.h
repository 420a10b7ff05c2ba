#pragma once
// A small dive scene built from a description, on the activity tests' shared fixture: a
// signed-in player whose reports land in an in-process transport, and the student's hands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dive/EducationalDivePlayerController.h"
#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "support/ActivityTest.h"

class TaggableOrganism;

namespace divetest {

/// @brief One organism of a test reef.
struct Organism {
  std::string name;         ///< scene-object name
  std::string displayName;  ///< "" leaves it unset
  std::string level = "PrimaryConsumer";
  platform::Vector3 position;
};

/// @brief What a test reef holds.
struct Reef {
  std::vector<Organism> organisms;
  std::vector<std::string> pictures;  ///< the bar's children in order
  bool bar = true;
  bool gamified = false;
  bool twoRegistries = false;
  bool reticleOnlyLookingUp = false;
  std::string controller = "EducationalDivePlayerController";
};

/// @brief The scene description of `reef`, with panels, buoy, fader, reticle, popup service,
/// a registry and the diver at the origin looking along +z.
[[nodiscard]] platform::Json ReefScene(const Reef& reef);

/// @brief Start and end texts of the test dives.
inline constexpr const char* kStartTitle = "Dive in!";
inline constexpr const char* kEndTitle = "Back on the boat";

class DiveTest : public activitytest::ActivityTest<EducationalDivePlayerController> {
 protected:
  void SetUp() override;

 public:
  // The student's side, public so that tables of cases can drive it.

  /// @brief Builds and loads `reef` as the scene "TestDive".
  static void Load(const Reef& reef);
  /// @brief Loads `reef`, waits for the start panel and clicks it away looking into open water.
  void StartDive(const Reef& reef);
  /// @brief Aims at the organism named `name` and clicks.
  void Tag(const std::string& name);

  [[nodiscard]] static EducationalDivePlayerController& Dive() { return Activity(); }
  [[nodiscard]] static TaggableOrganism& OrganismNamed(const std::string& name);
};

}  // namespace divetest

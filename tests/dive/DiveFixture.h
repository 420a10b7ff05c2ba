#pragma once
// A small dive scene built from a description, a signed-in player whose reports land in an
// in-process transport, and the student's hands: aim the gaze, press, hold, release.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dive/EducationalDivePlayerController.h"
#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "platform/core/Engine.h"
#include "platform/net/FakeTransport.h"

namespace platform {
class SceneObject;
}  // namespace platform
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

class DiveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // The student's side, public so that tables of cases can drive it.

  /// @brief Builds and loads `reef` as the scene "TestDive".
  void Load(const Reef& reef);
  /// @brief Runs frames until the start panel waits for the click.
  void RunToStartPanel();
  /// @brief Loads `reef`, waits for the start panel and clicks it away looking into open water.
  void StartDive(const Reef& reef);

  /// @brief One frame of `dt` game seconds.
  void Frame(float dt = kStep);
  /// @brief Frames of `dt` until `seconds` have passed.
  void Run(float seconds, float dt = kStep);
  /// @brief Presses the select button for one frame and lets go on the next.
  void Click();
  /// @brief Presses the select button, keeps it down for `frames` more frames, lets go.
  void Hold(int frames);
  /// @brief Turns the head so the gaze rests on `target`.
  static void Look(platform::Vector3 target);
  /// @brief Aims at the organism named `name` and clicks.
  void Tag(const std::string& name);

  [[nodiscard]] static EducationalDivePlayerController& Dive();
  [[nodiscard]] static platform::SceneObject& Object(const std::string& name);
  [[nodiscard]] static TaggableOrganism& OrganismNamed(const std::string& name);

  /// @brief The paths of the dashboard requests sent so far ("/vrEndDive", ...).
  [[nodiscard]] std::vector<std::string> Reports() const;
  /// @brief How many reports went to `path`.
  [[nodiscard]] size_t ReportsTo(const std::string& path) const;
  /// @brief The form fields of the last report to `path` (empty when none went there).
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> LastForm(
      const std::string& path) const;

  /// @brief Every game-time step of these tests: exact in binary, so sums stay exact.
  static constexpr float kStep = 0.125f;

  std::unique_ptr<platform::Engine> engine;
  platform::FakeTransport* transport = nullptr;
};

}  // namespace divetest

#pragma once
// A small research-boat deck built from a description: the boat controller on a body, the
// panel, the buoy, the equipment bar, items of equipment with short use animations, the hands
// under the camera, and a signed-in player whose reports land in an in-process transport.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boat/EquipmentBoatPlayerController.h"
#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "support/ActivityTest.h"

class TaggableEquipmentItem;

namespace boattest {

/// @brief One item of equipment on the test deck.
struct Item {
  std::string name;  ///< scene-object name (the bar element's name when it has one)
  bool required = true;
  bool animated = true;  ///< "useAnimationInsteadOfText"
  int measurement = -1;  ///< the MeasurementItem's type, or -1 for none
  bool observable = false;
  platform::Vector3 position;
};

/// @brief What the test deck holds.
struct Deck {
  std::vector<Item> items;
  std::vector<std::string> barElements;  ///< bar element names; the required items when empty
  bool siteData = true;                  ///< a boat site manager on site 1 (INDO-PACIFIC)
  int diveLength = 120;
};

/// @brief Game seconds the test items' use animation lasts; its reading comes at 1 s.
inline constexpr float kUseSeconds = 2;
/// @brief The start panel's title.
inline constexpr const char* kStartTitle = "Welcome aboard!";

/// @brief The scene description of `deck`; the student stands at the origin looking along +z.
[[nodiscard]] platform::Json DeckScene(const Deck& deck);

class BoatTest : public activitytest::ActivityTest<EquipmentBoatPlayerController> {
 protected:
  void SetUp() override;

 public:
  /// @brief Builds and loads `deck` as the scene "TestBoat".
  void Load(const Deck& deck);
  /// @brief Loads `deck`, waits for the start panel and starts with a two-frame press (which
  /// also closes the start panel).
  void StartSession(const Deck& deck);
  /// @brief Runs until the session clock shows `seconds` elapsed.
  void RunSessionTo(float seconds);
  /// @brief Aims at the item whose object is named `name` and clicks.
  void Tag(const std::string& name);
  /// @brief Looks at nothing and clicks (the way a student closes a panel).
  void ClickAway();

  [[nodiscard]] static EquipmentBoatPlayerController& Boat() { return Activity(); }
  [[nodiscard]] static TaggableEquipmentItem& ItemNamed(const std::string& name);

  /// @brief The clips the tag sounds started since the last call ("Reward", "NoReward").
  [[nodiscard]] std::vector<std::string> TakeSounds();

  std::vector<int> playCounts_;  // per tag-sound source, at the last TakeSounds
};

}  // namespace boattest

#pragma once
// Anything the student can tag by pointing at it and clicking: the reef's organisms and the
// boat's equipment. The item keeps how long it has been looked at and where it was last tagged;
// what a tag does belongs to the item's kind.

#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"

/// @brief The base of everything taggable. Scene bindings call its pointing operations by name.
class TaggableItem : public platform::Component {
 public:
  /// @brief The name shown on the card and matched against the organism bar.
  [[nodiscard]] const std::string& DisplayName() const noexcept { return displayName; }
  /// @brief Extra text for the card.
  [[nodiscard]] const std::string& DisplayInformation() const noexcept {
    return displayInformation;
  }
  /// @brief True once the item has been tagged.
  [[nodiscard]] bool HasBeenTagged() const noexcept { return hasBeenTagged; }
  /// @brief True once the item has been pointed at.
  [[nodiscard]] bool HasBeenSeen() const noexcept { return hasBeenSeen; }
  /// @brief Seconds of game time the item has been pointed at, summed over every look.
  [[nodiscard]] float TotalGazeTime() const noexcept { return totalGazeTime; }
  /// @brief Where the item was when last tagged.
  [[nodiscard]] platform::Vector3 TaggedLocation() const noexcept { return taggedLocation; }

  /// @brief Records that the item has been tagged; it never reads as untagged again.
  void MarkTagged() noexcept { hasBeenTagged = true; }
  /// @brief Records where the item was tagged.
  void SetTaggedLocation(platform::Vector3 location) noexcept { taggedLocation = location; }

  /// @brief The pointer came onto the item: starts timing a look.
  virtual void StartGaze();
  /// @brief The pointer left the item: adds the look that just ended to the total gaze time.
  virtual void StopGaze();
  /// @brief The student clicked the item.
  virtual void TaggedItem() = 0;

  /// @brief Reads "displayName" and "displayInformation".
  void Configure(const platform::Settings& s) override;

 protected:
  std::string displayName;
  std::string displayInformation;
  bool hasBeenSeen = false;
  bool hasBeenTagged = false;
  float totalGazeTime = 0;
  float startingGazeTime = 0;
  platform::Vector3 taggedLocation;

 private:
  bool gazing_ = false;  // a look has started and not yet ended
};

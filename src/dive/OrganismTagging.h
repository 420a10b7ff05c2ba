#pragma once
// What tagging a reef organism does. In the tag-and-learn dive the organism's card opens on the
// food-pyramid panel; the first tag of each organism is reported to the teacher dashboard,
// lights its picture on the organism bar with the reward sound, and may complete the bar. The
// gamified dive counts and scores its tags instead (GamifiedTagging).
// Nothing happens while the pause menu holds the game; in any other moment of the dive (the
// start press, the seconds after the end) a tag counts, so no tag is lost to the journal.

#include <string>

#include "dive/FoodPyramid.h"

class TaggableOrganism;

/// @brief The tagging rules of the reef dives; installed as every organism's tag handler.
class OrganismTagging {
 public:
  /// @brief Tags `organism` by the rules of the dive being played.
  static void TaggedItem(TaggableOrganism& organism);

  /// @brief The card's text: the trophic level in italics, then the organism's information.
  [[nodiscard]] static std::string CardText(FoodPyramid::ConsumerLevel level,
                                            const std::string& displayInformation);
  /// @brief The level's name as a student reads it: "Primary Consumer", "Producer".
  [[nodiscard]] static std::string LevelName(FoodPyramid::ConsumerLevel level);

 private:
  static void TagAndLearn(TaggableOrganism& organism);
};

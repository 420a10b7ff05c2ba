#pragma once
// Tagging in the gamified dive. A new tag during a game is counted for the mode being played;
// it sounds the reward (or the no-reward sound), gains the organism's points when the mode
// rewards it (0 otherwise, with the popup all the same), leaves the organism deaf to the
// pointer, and ends the game when it completes the mode's set. An organism tagged before, or
// one tagged while no game is on, does nothing. Nothing reaches the teacher dashboard.

class TaggableOrganism;

/// @brief The gamified dive's tagging rules.
class GamifiedTagging {
 public:
  /// @brief Tags `organism` for the game being played.
  static void TaggedItem(TaggableOrganism& organism);
};

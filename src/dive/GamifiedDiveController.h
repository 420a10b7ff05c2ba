#pragma once
// The gamified dive's controller as the reef sees it. The controller itself (its modes, clock
// and score tables) sits above the dive; its organisms only need to know whether a game is on,
// have each tag counted for the mode being played, sound the reward and end the game when the
// mode's set is complete. The scene registry finds this controller on the diver.

#include "platform/core/Component.h"

class TaggableOrganism;
class TagRewardSFXPlayer;

namespace Bluecrest {

/// @brief What one tag earns in the mode being played.
struct TagOutcome {
  bool rewarded = false;         ///< the mode rewards this organism: its points are gained
  bool missionComplete = false;  ///< this tag completes the mode's set: the game ends
};

/// @brief The gamified dive's controller, as tagging reaches it.
class GamifiedDiveController : public platform::Component {
 public:
  /// @brief True while a game is being played; outside one the reef is scenery.
  [[nodiscard]] virtual bool IsPlaying() const = 0;
  /// @brief Counts a newly tagged organism and says what it earns.
  virtual TagOutcome CountTaggedCreature(const TaggableOrganism& organism) = 0;
  /// @brief The reward and no-reward sounds, or null (non-owning).
  [[nodiscard]] virtual TagRewardSFXPlayer* RewardPlayer() const = 0;
  /// @brief Every organism the mode asks for has been found: the game is over.
  virtual void MissionCompleted() = 0;
};

}  // namespace Bluecrest

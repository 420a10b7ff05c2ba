#include "dive/GamifiedTagging.h"

#include "dive/GameManager.h"
#include "dive/GamifiedDiveController.h"
#include "dive/TagRewardSFXPlayer.h"
#include "dive/TaggableOrganism.h"
#include "platform/core/SceneObject.h"

void GamifiedTagging::TaggedItem(TaggableOrganism& organism) {
  if (organism.HasBeenTagged()) return;
  // Before the mode is chosen and after the game is over the reef is scenery: a tag then
  // would count for no game, or enter a second result in the score tables.
  Bluecrest::GamifiedDiveController* game = GameManager::GamifiedPlayerController();
  if (!game || !game->IsPlaying()) return;

  const Bluecrest::TagOutcome outcome = game->CountTaggedCreature(organism);
  if (TagRewardSFXPlayer* sounds = game->RewardPlayer()) sounds->Play(outcome.rewarded);
  GameManager::GainPoints(outcome.rewarded ? organism.Points() : 0, &organism.gameObject());
  organism.DisableEvents();
  organism.MarkTagged();
  if (outcome.missionComplete) game->MissionCompleted();
}

/*
 * Decides what tagging an organism does, and installs itself as the tag handler during static
 * initialization. TaggedItem drops tags made while time is slowed or stopped, then hands the
 * organism to GamifiedTagging or to TagAndLearn. TagAndLearn opens the card on every tag, but
 * reports and lights the bar only while the organism is still unmarked.
 */
#include "dive/OrganismTagging.h"

#include "dashboard/DashboardPoster.h"
#include "dive/EducationalDivePlayerController.h"
#include "dive/GameManager.h"
#include "dive/GamifiedTagging.h"
#include "dive/LocationText.h"
#include "dive/OrganismBar.h"
#include "dive/TagRewardSFXPlayer.h"
#include "dive/TaggableOrganism.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace {

// Every organism tags by these rules from the start of the program.
[[maybe_unused]] const bool kInstalled = [] {
  TaggableOrganism::SetTagHandler(&OrganismTagging::TaggedItem);
  return true;
}();

}  // namespace

std::string OrganismTagging::LevelName(FoodPyramid::ConsumerLevel level) {
  std::string name(FoodPyramid::Name(level));
  // A name such as "PrimaryConsumer" is split at index 7 into "Primary Consumer"; one without
  // "Consumer" stays whole.
  if (const auto at = name.find("Consumer"); at != std::string::npos) name.insert(at, " ");
  return name;
}

std::string OrganismTagging::CardText(FoodPyramid::ConsumerLevel level,
                                      const std::string& displayInformation) {
  std::string card = "\nTrophic Level:\n<i>" + LevelName(level) + "</i>";
  if (!displayInformation.empty()) card += "\n\n" + displayInformation;
  return card;
}

void OrganismTagging::TaggedItem(TaggableOrganism& organism) {
  // The pause menu holds the game; the reef does not answer behind it.
  if (platform::Time::timeScale() < 1) return;
  if (GameManager::IsGamifiedVersion()) {
    GamifiedTagging::TaggedItem(organism);
    return;
  }
  TagAndLearn(organism);
}

void OrganismTagging::TagAndLearn(TaggableOrganism& organism) {
  if (EducationalDivePlayerController* dive = GameManager::DiveAndTagPlayerController()) {
    const std::string title =
        organism.DisplayName().empty() ? organism.gameObject().name() : organism.DisplayName();
    dive->ShowOrganismCard(title, CardText(organism.ConsumerLevel(), organism.DisplayInformation()),
                           organism.ConsumerLevel());
    // Stored first, since the report below reads the location back from the organism.
    organism.SetTaggedLocation(organism.transform().position());
    if (!organism.HasBeenTagged()) {
      DashboardPoster::TaggedOrganism(LocationText(organism.TaggedLocation()),
                                      static_cast<int>(organism.ConsumerLevel()), title);
      // The bar is searched by display name, not by title: an organism titled by its object name
      // lights nothing.
      if (OrganismBar::HighlightOrganismBar(organism.DisplayName()))
        if (TagRewardSFXPlayer* reward = dive->RewardPlayer()) reward->Play(true);
      if (OrganismBar::FoundAllOrganisms()) dive->FoundAllOrganisms();
    }
  }
  // Marked last, because the first-tag test above depends on it.
  organism.MarkTagged();
}

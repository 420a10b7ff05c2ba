/*
 * Takes a census of the tagged organisms when constructed, then scores the student's tags against
 * it. The constructor fills the trackers' totals; CountTagged afterwards raises only the found
 * counts and compares the two to tell when a mode's set is complete. The totals are a snapshot, so
 * the counter has to be built after the organisms' scene is active.
 */
#include "gamified/CreatureCounter.h"

#include <algorithm>

#include "dive/TaggableOrganism.h"
#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"

namespace Bluecrest {
namespace {

// Objects that carry the tag but no TaggableOrganism are left out. The pointers are non-owning,
// and the callers here use them at once without keeping them.
std::vector<TaggableOrganism*> OrganismsShown() {
  std::vector<TaggableOrganism*> out;
  for (platform::SceneObject* o :
       platform::SceneObject::FindGameObjectsWithTag(CreatureCounter::ORGANISM_TAG))
    if (auto* organism = o->GetComponent<TaggableOrganism>()) out.push_back(organism);
  return out;
}

std::string YesNo(bool value) {
  return value ? "yes" : "no";
}

}  // namespace

CreatureCounter::CreatureCounter() {
  CalculateMaxScoreAndOrganismCount();
}

// Points and trackers count individuals, while the unique counts go by display name: three fish of
// one name at 10 points each give 30 points, 3 organisms and 1 kind of animal.
void CreatureCounter::CalculateMaxScoreAndOrganismCount() {
  maxPoints = 0;
  uniqueAnimalCount = uniquePlantCount = 0;
  organismNames.clear();
  for (CreatureTracker* t : {&organisms, &plants, &venomous, &invertebrates, &vertebrates})
    t->Reset();

  std::string distinct;
  for (const TaggableOrganism* o : OrganismsShown()) {
    maxPoints += o->Points();
    organisms.IncreaseTotalCountOfCreatures();
    const std::string& name = o->DisplayName();
    if (std::find(organismNames.begin(), organismNames.end(), name) == organismNames.end()) {
      organismNames.push_back(name);
      // The conditional picks the counter itself, and the increment applies to the one picked. The
      // first organism met under a name decides which.
      ++(o->IsAnimalia() ? uniqueAnimalCount : uniquePlantCount);
      distinct += "\n  " + name + ": animal " + YesNo(o->IsAnimalia()) + ", vertebrate " +
                  YesNo(o->IsVertebrate()) + ", venomous " + YesNo(o->IsVenomous()) + ", " +
                  std::to_string(o->Points()) + " points";
    }
    if (o->IsAnimalia()) {
      (o->IsVertebrate() ? vertebrates : invertebrates).IncreaseTotalCountOfCreatures();
      if (o->IsVenomous()) venomous.IncreaseTotalCountOfCreatures();
    } else {
      plants.IncreaseTotalCountOfCreatures();
    }
  }
  platform::Log::Info("Organisms of the dive:" + distinct);
  platform::Log::Info(
      "Organisms: " + std::to_string(organisms.Total()) + ", plants " +
      std::to_string(plants.Total()) + ", vertebrates " + std::to_string(vertebrates.Total()) +
      ", invertebrates " + std::to_string(invertebrates.Total()) + ", venomous " +
      std::to_string(venomous.Total()) + "; kinds of animal " + std::to_string(uniqueAnimalCount) +
      ", of plant " + std::to_string(uniquePlantCount) + "; max points " +
      std::to_string(maxPoints));
}

// The vertebrate flag is consulted only for animals, so a plant is rewarded neither as a
// vertebrate nor as an invertebrate. None and the end marker reward nothing.
bool CreatureCounter::IsRewarded(const TaggableOrganism& organism, GameMode mode) {
  const bool animal = organism.IsAnimalia();
  switch (mode) {
    case GameMode::Vertebrates:
      return animal && organism.IsVertebrate();
    case GameMode::Invertebrates:
      return animal && !organism.IsVertebrate();
    case GameMode::Venomous:
      return organism.IsVenomous();
    case GameMode::Freeplay:
    case GameMode::Timed:
      return true;
    case GameMode::None:
    case GameMode::_LAST:
      break;
  }
  return false;
}

TagOutcome CreatureCounter::CountTagged(const TaggableOrganism& organism, GameMode mode) {
  const bool animal = organism.IsAnimalia();
  organisms.FoundCreature();
  if (organism.IsVenomous()) venomous.FoundCreature();
  if (!animal)
    plants.FoundCreature();
  else
    (organism.IsVertebrate() ? vertebrates : invertebrates).FoundCreature();

  TagOutcome outcome;
  outcome.rewarded = IsRewarded(organism, mode);
  if (!outcome.rewarded) return outcome;
  // Only a rewarded tag can complete the mode's set.
  const CreatureTracker* set = nullptr;
  switch (mode) {
    case GameMode::Vertebrates:
      set = &vertebrates;
      break;
    case GameMode::Invertebrates:
      set = &invertebrates;
      break;
    case GameMode::Venomous:
      set = &venomous;
      break;
    // Only Freeplay and Timed get here, as the modes without rewards have already returned.
    default:
      set = &organisms;
      break;
  }
  // The found counts were raised above, so the last tag itself completes the set: with 4
  // vertebrates, the fourth does. Each organism must be passed in only once, or the counts would
  // meet too early.
  outcome.missionComplete = set->Found() == set->Total();
  return outcome;
}

// Looks the organisms up afresh and reads their own tagged flags, independently of any counter's
// trackers.
int CreatureCounter::CountOrganismsTagged() {
  int tagged = 0;
  for (const TaggableOrganism* o : OrganismsShown()) tagged += o->HasBeenTagged() ? 1 : 0;
  platform::Log::Info("Organisms Tagged: " + std::to_string(tagged));
  return tagged;
}

}  // namespace Bluecrest

#pragma once
// Counting the creatures of the gamified dive. A counter is built once the dive scene is
// active, from the organisms shown then (objects tagged "Taggable Organism"); each kind has a
// tracker of how many there are and how many the student has found in this game. Tags raise
// the found counts, and the mode being played decides which tags earn their points and which
// one completes the mission.

#include <string>
#include <vector>

#include "dive/GamifiedDiveController.h"
#include "gamified/GameMode.h"

class TaggableOrganism;

namespace Bluecrest {

/// @brief Found and total of one kind of organism.
class CreatureTracker {
 public:
  [[nodiscard]] int Found() const noexcept { return found; }
  [[nodiscard]] int Total() const noexcept { return total; }
  /// @brief Both counts back to 0.
  void Reset() noexcept { found = total = 0; }
  /// @brief One more found.
  void FoundCreature() noexcept { ++found; }
  /// @brief One more in the scene.
  void IncreaseTotalCountOfCreatures() noexcept { ++total; }
  /// @brief Found ÷ total, 1 meaning all; 0 when there are none.
  [[nodiscard]] float PercentageFound() const noexcept {
    return total > 0 ? static_cast<float>(found) / static_cast<float>(total) : 0.0f;
  }
  /// @brief The whole part of 100 × found ÷ total; 0 when there are none.
  [[nodiscard]] int WholePercentFound() const noexcept {
    return total > 0 ? (100 * found) / total : 0;
  }

 private:
  int found = 0;
  int total = 0;
};

/// @brief The counts of the loaded dive scene.
class CreatureCounter {
 public:
  /// @brief The engine tag of every organism that counts.
  static constexpr const char* ORGANISM_TAG = "Taggable Organism";

  CreatureTracker organisms;      ///< every organism
  CreatureTracker plants;         ///< organisms that are not animals
  CreatureTracker venomous;       ///< venomous organisms (only animals count in the total)
  CreatureTracker invertebrates;  ///< animals that are not vertebrates
  CreatureTracker vertebrates;    ///< vertebrate animals

  /// @brief Counts the organisms shown in the loaded scenes now.
  CreatureCounter();

  /// @brief The sum of the points of every organism counted.
  [[nodiscard]] int MaxPoints() const noexcept { return maxPoints; }
  /// @brief Distinct display names among the animals.
  [[nodiscard]] int UniqueAnimalCount() const noexcept { return uniqueAnimalCount; }
  /// @brief Distinct display names among the other organisms.
  [[nodiscard]] int UniquePlantCount() const noexcept { return uniquePlantCount; }
  /// @brief The distinct display names seen while counting, in the order met.
  [[nodiscard]] const std::vector<std::string>& OrganismNames() const noexcept {
    return organismNames;
  }

  /// @brief Whether `mode` rewards tagging `organism`.
  [[nodiscard]] static bool IsRewarded(const TaggableOrganism& organism, GameMode mode);
  /// @brief Counts a newly tagged organism and says what it earns in `mode`.
  TagOutcome CountTagged(const TaggableOrganism& organism, GameMode mode);

  /// @brief How many organisms in the loaded scenes have been tagged (logged too).
  [[nodiscard]] static int CountOrganismsTagged();

 private:
  void CalculateMaxScoreAndOrganismCount();

  int maxPoints = 0;
  int uniqueAnimalCount = 0;
  int uniquePlantCount = 0;
  std::vector<std::string> organismNames;
};

}  // namespace Bluecrest

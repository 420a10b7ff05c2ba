#pragma once
// One device table of best scores, kept in the preference store (plain) under "scores-" and
// its key, as {"Items":[{"score":..,"percentFound":..,"timeSpent":..,"playerName":..,
// "playerID":..}, ...]}, best first. It holds at most ten records; a new score goes above
// older equal ones, and the table is written back after every game, also when the new score
// did not make it. A stored value that cannot be read is kept aside under the same key with
// ".unreadable" appended, and the table starts empty.

#include <string>
#include <vector>

#include "accounts/JsonHelper.h"
#include "gamified/GameMode.h"

namespace Bluecrest {

/// @brief One record of a device table.
struct ScoreData {
  int score = 0;           ///< the game's final score
  int percentFound = 0;    ///< how much of what the mode asked for was found
  float timeSpent = 0;     ///< seconds the game lasted
  std::string playerName;  ///< "BCR" and how many records the table held before it
  std::string playerID;    ///< "none"

  ScoreData() = default;
  ScoreData(int score, int percentFound, float timeSpent, std::string playerName,
            std::string playerID)
      : score(score),
        percentFound(percentFound),
        timeSpent(timeSpent),
        playerName(std::move(playerName)),
        playerID(std::move(playerID)) {}
};
REEFSCOPE_JSON_FIELDS(ScoreData, score, percentFound, timeSpent, playerName, playerID);

/// @brief A top-ten table of one mode.
class ScoreTracker {
 public:
  /// @brief Records a table holds.
  static constexpr int MAX_SCORES = 10;
  /// @brief What every stored table's key starts with.
  static constexpr const char* KEY_PREFIX = "scores-";

  /// @brief The table "TopScore" of Freeplay, loaded now.
  ScoreTracker();
  /// @brief The table `key` of Freeplay, loaded now.
  explicit ScoreTracker(std::string key);
  /// @brief The table of `mode` (its key is the mode's name), loaded now.
  explicit ScoreTracker(GameMode mode);

  /// @brief The mode the table belongs to.
  [[nodiscard]] GameMode GameModeOfScores() const noexcept { return gameMode; }
  /// @brief The records, best first. Do not store the reference.
  [[nodiscard]] const std::vector<ScoreData>& TopScores() const noexcept { return topScores; }
  /// @brief How many records the table holds.
  [[nodiscard]] int ScoreCount() const noexcept { return static_cast<int>(topScores.size()); }
  /// @brief The score at `index` (0 is the best), or −1 when there is none there.
  [[nodiscard]] int GetScoreAt(int index) const noexcept;
  /// @brief The preference name the table is stored under.
  [[nodiscard]] std::string StoreKey() const { return KEY_PREFIX + playerPrefKey; }

  /// @brief Enters a record named `name` followed by the number of records held, stores the
  /// table, and returns the record's position counted from 1, or −1 when it did not make it.
  int AddTopScore(int score, int percentFound, float timeSpent, const std::string& name,
                  const std::string& id);

 private:
  void Load();
  void Store() const;

  std::string playerPrefKey = "TopScore";
  GameMode gameMode = GameMode::Freeplay;
  std::vector<ScoreData> topScores;
};

}  // namespace Bluecrest

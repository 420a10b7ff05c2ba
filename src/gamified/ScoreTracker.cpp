/*
 * Reads a score table from the preference store on construction and keeps it ranked as scores come
 * in. Each constructor settles the key before Load, because the store key is built from it.
 * AddTopScore then finds the place, trims the list and writes the whole of it back.
 */
#include "gamified/ScoreTracker.h"

#include <utility>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/storage/Prefs.h"

namespace Bluecrest {
namespace {

// Only an object with an "Items" list is a table; anything else would be lost on the next
// write, so it is kept aside instead.
bool IsStoredTable(const std::string& text) {
  const auto parsed = platform::ParseJson(text);
  if (!parsed || !parsed->is_object()) return false;
  const auto items = parsed->find("Items");
  return items != parsed->end() && items->is_array();
}

}  // namespace

ScoreTracker::ScoreTracker() {
  Load();
}

ScoreTracker::ScoreTracker(std::string key) : playerPrefKey(std::move(key)) {
  Load();
}

ScoreTracker::ScoreTracker(GameMode mode) : playerPrefKey(GameModeName(mode)), gameMode(mode) {
  Load();
}

void ScoreTracker::Load() {
  const std::string key = StoreKey();
  // With nothing stored the list stays empty, and no key is created until the first AddTopScore.
  if (!platform::Prefs::HasKey(key)) return;
  const std::string stored = platform::Prefs::GetString(key);
  if (!IsStoredTable(stored)) {
    platform::Prefs::SetString(key + ".unreadable", stored);
    platform::Log::Warning("The score table '" + key + "' could not be read; it is kept as '" +
                           key + ".unreadable' and the table starts empty");
    return;
  }
  topScores = JsonHelper::FromJson<ScoreData>(stored);
}

void ScoreTracker::Store() const {
  platform::Prefs::SetString(StoreKey(), JsonHelper::ToJson(topScores));
}

int ScoreTracker::GetScoreAt(int index) const noexcept {
  return index >= 0 && index < ScoreCount() ? topScores[static_cast<size_t>(index)].score : -1;
}

int ScoreTracker::AddTopScore(int score, int percentFound, float timeSpent, const std::string& name,
                              const std::string& id) {
  const int held = ScoreCount();
  // The suffix is the count before insertion, so names repeat once the table is full: each new one
  // then ends in 10.
  ScoreData record(score, percentFound, timeSpent, name + std::to_string(held), id);
  int position = -1;
  for (int i = 0; i < held; ++i) {
    // The first record not above the new score marks its place: 50 entered into 80, 50, 20 goes in
    // at index 1 and returns 2. The loop must stop there, as the record has been moved from.
    if (topScores[static_cast<size_t>(i)].score <= score) {
      topScores.insert(topScores.begin() + i, std::move(record));
      position = i + 1;
      break;
    }
  }
  if (position < 0 && held < MAX_SCORES) {
    topScores.push_back(std::move(record));
    position = held + 1;
  }
  if (topScores.size() > static_cast<size_t>(MAX_SCORES)) topScores.resize(MAX_SCORES);
  Store();
  return position;
}

}  // namespace Bluecrest

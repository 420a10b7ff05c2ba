#pragma once
// A student's journal told session by session: each Tag dive with its tags, each Sites dive
// with the observations read, each Boat visit with the items checked, each Hunt with the hunts
// watched.

#include <cstdint>
#include <string>
#include <vector>

#include "server/Records.h"

namespace server {

/// @brief One session of one activity.
struct JournalSession {
  std::string activity;  ///< "Tag", "Sites", "Boat", "Hunt" or the scene id as sent
  std::string diveId;    ///< the game's session id; empty when the reports carried none
  int64_t firstTicks = 0;
  int64_t lastTicks = 0;
  std::vector<JournalEntry> entries;  ///< in the order they happened
  /// @brief For example "Tag dive" or "Boat visit".
  [[nodiscard]] std::string Title() const;
  /// @brief For example "3 organisms tagged, completed".
  [[nodiscard]] std::string Summary() const;
};

/// @brief Groups `entries` (in the order they happened) by activity and session, sessions in
/// the order they began. A completion, which names no session, joins the latest session of its
/// activity.
[[nodiscard]] std::vector<JournalSession> GroupSessions(const std::vector<JournalEntry>& entries);

}  // namespace server

#pragma once
// The class at a glance: for each student and activity, where they are (not started, playing
// now, ended, completed) and when they last reported, worked out from their journal.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/Records.h"

namespace server {

/// @brief Where a student is in one activity.
enum class CellState { NotStarted, Playing, Ended, Completed };

/// @brief The state's words on the page: "not started", "playing now", "ended", "completed".
[[nodiscard]] std::string_view CellStateName(CellState state) noexcept;

/// @brief One student and activity.
struct GridCell {
  CellState state = CellState::NotStarted;
  int64_t lastTicks = 0;  ///< the time of the latest report for the activity; 0 when none
};

/// @brief One student's row.
struct StudentRow {
  MemberInfo member;
  bool signedIn = false;          ///< they have asked the services for their progress
  std::array<GridCell, 4> cells;  ///< indexed by `Activity`
  int lateReports = 0;            ///< reports that arrived late, from the device's backlog
  int reports = 0;
};

/// @brief A session with no report for this long is no longer "playing now" (the headset may
/// have been put down without ending the dive).
inline constexpr int64_t kPlayingWindowTicks = 30LL * 60 * 10'000'000;

/// @brief The row of `member` from their progress record and reports (in the order they
/// happened), as of `nowTicks`.
[[nodiscard]] StudentRow MakeStudentRow(MemberInfo member,
                                        const std::optional<ProgressInfo>& progress,
                                        const std::vector<StoredReport>& reports, int64_t nowTicks);

}  // namespace server

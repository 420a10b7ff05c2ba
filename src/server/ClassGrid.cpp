/*
 * Condenses one student's reports and saved progress into a row of four activity cells.
 * MakeStudentRow makes one pass over the reports to note times and whether a dive is open, then
 * picks each cell's state from those notes and the progress. Whether a dive is open depends on the
 * last start or end seen, so the reports must come in the order they happened.
 */
#include "server/ClassGrid.h"

#include <algorithm>

#include "server/JournalText.h"

namespace server {

std::string_view CellStateName(CellState state) noexcept {
  switch (state) {
    case CellState::Playing:
      return "playing now";
    case CellState::Ended:
      return "ended";
    case CellState::Completed:
      return "completed";
    case CellState::NotStarted:
      // Leaves the switch for the shared return below, which also answers for a value outside the
      // enumeration.
      break;
  }
  return "not started";
}

StudentRow MakeStudentRow(MemberInfo member, const std::optional<ProgressInfo>& progress,
                          const std::vector<StoredReport>& reports, int64_t nowTicks) {
  StudentRow row;
  row.member = std::move(member);
  row.signedIn = progress.has_value();
  std::array<bool, 4> open{};
  std::array<int64_t, 4> lastArrival{};
  std::array<bool, 4> any{};
  for (const StoredReport& report : reports) {
    ++row.reports;
    if (report.viaBacklog) ++row.lateReports;
    // The scene id is tried as an activity code first, then as a scene whose activity is found by
    // name.
    std::optional<Activity> activity = ActivityFromCode(report.sceneId);
    if (!activity) {
      std::string name = ActivityOfScene(report.sceneId);
      for (Activity candidate : kActivities) {
        if (ActivityName(candidate) == name) activity = candidate;
      }
    }
    // A report that fits no activity still counts in the totals above but changes no cell.
    if (!activity) continue;
    size_t i = static_cast<size_t>(*activity);
    any[i] = true;
    row.cells[i].lastTicks = std::max(row.cells[i].lastTicks, report.ticks);
    lastArrival[i] = std::max(lastArrival[i], report.arrivalTicks);
    if (report.kind == ReportKind::InitDive || report.kind == ReportKind::StartDive) open[i] = true;
    if (report.kind == ReportKind::EndDive) open[i] = false;
  }
  for (size_t i = 0; i < 4; ++i) {
    bool done = progress && progress->done[i];
    bool fresh = nowTicks - lastArrival[i] < kPlayingWindowTicks;
    GridCell& cell = row.cells[i];
    // Playing wins over Completed, so a finished activity being replayed shows as playing. A dive
    // left open beyond the window falls through to Completed, or to Ended when the progress does
    // not mark it done.
    if (open[i] && fresh) {
      cell.state = CellState::Playing;
    } else if (done) {
      cell.state = CellState::Completed;
    } else if (any[i]) {
      cell.state = CellState::Ended;
    }
  }
  return row;
}

}  // namespace server

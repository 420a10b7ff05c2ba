#pragma once
// The class list and the class at a glance: one grid, students down, activities across.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/ClassGrid.h"
#include "server/FailureThrottle.h"
#include "server/Records.h"
#include "server/TeacherAuth.h"

namespace server {

/// @brief A class as the class list shows it.
struct ClassSummary {
  ClassInfo info;
  std::string teacher;                ///< the roster's first teacher; empty when none
  std::vector<std::string> accounts;  ///< the teacher accounts that see it
  size_t students = 0;
};

/// @brief What the class page shows besides the grid.
struct ClassFacts {
  int64_t lateReports = 0;    ///< reports that arrived from devices' backlogs
  int64_t refused = 0;        ///< reports refused: their student is not in this class
  std::string refusedReason;  ///< the latest refusal's reason
  uint64_t liveSince = 0;     ///< the live-change number the page was drawn at
};

/// @brief The classes the viewer may see, the addresses slowed down for guessing, and a form to
/// add a class.
[[nodiscard]] std::string ClassListPage(const Viewer& viewer,
                                        const std::vector<ClassSummary>& classes,
                                        const std::vector<SlowedAddress>& slowed,
                                        std::string_view notice);
/// @brief One class: the live grid, the activity locks and the region.
[[nodiscard]] std::string ClassPage(const Viewer& viewer, const ClassInfo& info,
                                    const std::vector<StudentRow>& rows, const ClassFacts& facts,
                                    std::string_view notice);
/// @brief One student's row of the grid (also sent to open pages as it changes).
[[nodiscard]] std::string GridRow(const ClassInfo& info, const StudentRow& row);
/// @brief The line under the grid with the late and refused counts.
[[nodiscard]] std::string ClassSummaryLine(const ClassFacts& facts);

}  // namespace server

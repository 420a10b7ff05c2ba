#pragma once
// One student's page: their journal grouped by session, positions behind "details".

#include <string>
#include <string_view>
#include <vector>

#include "server/ClassGrid.h"
#include "server/JournalSessions.h"
#include "server/TeacherAuth.h"

namespace server {

/// @brief The page of `row`'s student in class `info`, with their `sessions`.
[[nodiscard]] std::string StudentPage(const Viewer& viewer, const ClassInfo& info,
                                      const StudentRow& row,
                                      const std::vector<JournalSession>& sessions);

}  // namespace server

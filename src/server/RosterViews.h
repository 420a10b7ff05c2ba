#pragma once
// The roster page of a class: add, rename and remove members, import a class list, and (for
// the set-up token) which teacher accounts see the class.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/Records.h"
#include "server/TeacherAccounts.h"
#include "server/TeacherAuth.h"

namespace server {

/// @brief The roster of `info`: `members`, the accounts that see it and (set-up only) all.
[[nodiscard]] std::string RosterHtml(const Viewer& viewer, const ClassInfo& info,
                                     const std::vector<MemberInfo>& members,
                                     const std::vector<AccountInfo>& teachers,
                                     const std::vector<AccountInfo>& allAccounts,
                                     std::string_view notice);
/// @brief Asks whether to remove `member` and their `reports` reports.
[[nodiscard]] std::string ConfirmRemovalPage(const Viewer& viewer, const ClassInfo& info,
                                             const MemberInfo& member, int64_t reports);

}  // namespace server

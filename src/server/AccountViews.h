#pragma once
// The teacher accounts page (set-up token only) and the page of one's own signed-in sessions.

#include <string>
#include <string_view>
#include <vector>

#include "server/TeacherAccounts.h"
#include "server/TeacherAuth.h"

namespace server {

/// @brief Every teacher account, with forms to add and remove accounts.
[[nodiscard]] std::string AccountsPage(const Viewer& viewer,
                                       const std::vector<AccountInfo>& accounts,
                                       std::string_view notice);
/// @brief The viewer's sessions, each with a button to sign it out.
[[nodiscard]] std::string SessionsPage(const Viewer& viewer,
                                       const std::vector<SessionInfo>& sessions,
                                       std::string_view notice);

}  // namespace server

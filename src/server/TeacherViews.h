#pragma once
// The teacher page's frame and its small pages. Every value from the database or a request is
// escaped on its way into HTML; the pages work without scripts, and the one script only shows
// times in the reader's time zone and keeps the class grid live.

#include <cstdint>
#include <string>
#include <string_view>

#include "server/TeacherAuth.h"

namespace server {

/// @brief `text` with &, <, >, " and ' replaced by HTML character references.
[[nodiscard]] std::string EscapeHtml(std::string_view text);
/// @brief A time element the script turns into the reader's time zone (UTC without scripts).
[[nodiscard]] std::string TimeHtml(int64_t ticks);
/// @brief The hidden field that carries the viewer's form guard.
[[nodiscard]] std::string GuardField(const Viewer& viewer);
/// @brief A whole page: head, the navigation for `viewer` (none: signed out), an optional
/// confirmation `notice`, and `body`.
[[nodiscard]] std::string Frame(std::string_view title, std::string_view body, const Viewer* viewer,
                                std::string_view notice = "");
/// @brief The sign-in page; `message` (may be empty) explains a refusal.
[[nodiscard]] std::string LoginPage(std::string_view message);
/// @brief A short page for a refused or failed request.
[[nodiscard]] std::string MessagePage(std::string_view title, std::string_view message,
                                      const Viewer* viewer);

/// @brief The page script, served as "/page.js".
[[nodiscard]] std::string_view PageScript() noexcept;

}  // namespace server

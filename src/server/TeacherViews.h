#pragma once
// The teacher page's HTML: every value from the database or a request is escaped here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Records.h"

namespace server {

/// @brief `text` with &, <, >, " and ' replaced by HTML character references.
[[nodiscard]] std::string EscapeHtml(std::string_view text);

/// @brief A class as the class list shows it.
struct ClassSummary {
  ClassInfo info;
  std::string teacher;  ///< the first teacher's full name; empty when the class has none
  size_t students = 0;
};

/// @brief A member as the class page shows it: progress (once they have asked for it) and
/// journal.
struct MemberView {
  MemberInfo member;
  std::optional<ProgressInfo> progress;
  std::vector<JournalEntry> journal;
};

/// @brief The sign-in page; `message` (may be empty) explains a refusal.
[[nodiscard]] std::string LoginPage(std::string_view message);
/// @brief The list of classes. `guard` goes into the page's forms.
[[nodiscard]] std::string ClassListPage(const std::vector<ClassSummary>& classes,
                                        std::string_view guard);
/// @brief One class: region and access controls, members with their progress and journals.
[[nodiscard]] std::string ClassPage(const ClassInfo& info, const std::vector<MemberView>& members,
                                    std::string_view guard);
/// @brief A short page for a refused or failed teacher request.
[[nodiscard]] std::string MessagePage(std::string_view title, std::string_view message,
                                      bool signedIn, std::string_view guard);

}  // namespace server

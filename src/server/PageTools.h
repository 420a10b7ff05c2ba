#pragma once
// What every handler of the teacher page shares: the parts of the services it works with, and
// the steps each request takes (who is asking, which class, a change's fields and guard, the
// confirmation after it).

#include <httplib.h>

#include <optional>
#include <string>
#include <string_view>

#include "server/ClassGrid.h"
#include "server/ClassroomStore.h"
#include "server/FailureThrottle.h"
#include "server/LiveEvents.h"
#include "server/LogFunction.h"
#include "server/ReportLog.h"
#include "server/TeacherAccounts.h"
#include "server/TeacherAuth.h"

namespace server {

/// @brief The parts of the services the teacher page works with. Non-owning.
struct PageContext {
  ClassroomStore& store;
  ReportLog& reports;
  TeacherAccounts& accounts;
  TeacherAuth& auth;
  LiveEvents& live;
  FailureThrottle& signIns;      ///< wrong sign-ins per address
  FailureThrottle& codeGuesses;  ///< wrong class codes per address (shown to the teacher)
  LogFunction log;
  void Log(const std::string& line) const {
    if (log) log(line);
  }
};

/// @brief Answers `status` with `html`, marked never to be cached, framed or mixed with others.
void SendPage(httplib::Response& response, int status, const std::string& html);
/// @brief Sends the browser on to `location` (303).
void SeeOther(httplib::Response& response, const std::string& location);
/// @brief The value of field `name`, or the empty text.
[[nodiscard]] std::string FieldOr(const Fields& fields, std::string_view name);
/// @brief A field holding a record id; none when absent or not a number.
[[nodiscard]] std::optional<int64_t> IdField(const Fields& fields, std::string_view name);

/// @brief The signed-in viewer; otherwise answers 401 with the sign-in page.
std::optional<Viewer> RequireViewer(const PageContext& context, const httplib::Request& request,
                                    httplib::Response& response);
/// @brief The class whose code is in the path (match 1), when the viewer may see it; otherwise
/// answers 404 (a class one may not see is not said to exist).
std::optional<ClassInfo> RequireClass(const PageContext& context, const Viewer& viewer,
                                      const httplib::Request& request, httplib::Response& response);
/// @brief The fields of a change, with its form guard checked (a script presenting the token
/// needs none); otherwise answers 400 or 403.
std::optional<Fields> ChangeFields(const httplib::Request& request, httplib::Response& response,
                                   const Viewer& viewer);
/// @brief Who changes which class, and the change's fields.
struct ClassChange {
  Viewer viewer;
  ClassInfo info;
  Fields fields;
};
/// @brief A change to the class whose code is in the path: RequireViewer, RequireClass and
/// ChangeFields in turn; none when one of them refused (and answered).
std::optional<ClassChange> BeginClassChange(const PageContext& context,
                                            const httplib::Request& request,
                                            httplib::Response& response);
/// @brief Shows `notice` on the viewer's next page and sends the browser to `location`.
void Confirm(const PageContext& context, const Viewer& viewer, const std::string& notice,
             httplib::Response& response, const std::string& location);
/// @brief The notice waiting for the viewer's page, taken as it is read.
[[nodiscard]] std::string TakeNotice(const PageContext& context, const Viewer& viewer);
/// @brief The grid row of `member` as of now.
[[nodiscard]] StudentRow BuildRow(const PageContext& context, MemberInfo member);

}  // namespace server

#pragma once
// The teacher page, "GET /" and below: sign-in with the teacher token, the class list, and a
// class page with its students' journals and the controls for access and region.

#include <httplib.h>

#include <string>

#include "server/ClassroomStore.h"
#include "server/HttpHelpers.h"
#include "server/ReportLog.h"
#include "server/TeacherAuth.h"

namespace server {

/// @brief Serves the teacher page. Non-owning: store, log and auth must outlive it.
class TeacherPage {
 public:
  /// @brief Shows `store` and `reports` to whoever `auth` accepts; changes go to `log`.
  TeacherPage(ClassroomStore& store, ReportLog& reports, TeacherAuth& auth, LogFunction log);

  /// @brief Adds the page's routes to `http`.
  void Register(httplib::Server& http);

 private:
  // The token the request presents when it is the teacher's; otherwise answers 401 (with the
  // sign-in form) and gives none.
  std::optional<std::string> Authorize(const httplib::Request& request,
                                       httplib::Response& response);
  // Changes also need the form guard, unless the token came as a Bearer header; answers 403.
  bool GuardAccepted(const httplib::Request& request, httplib::Response& response,
                     const Fields& fields, const std::string& token);
  void ShowClasses(const httplib::Request& request, httplib::Response& response);
  void ShowClass(const httplib::Request& request, httplib::Response& response);
  void SignIn(const httplib::Request& request, httplib::Response& response);
  void SignOut(const httplib::Request& request, httplib::Response& response);
  void ChangeAccess(const httplib::Request& request, httplib::Response& response);
  void ChangeRegion(const httplib::Request& request, httplib::Response& response);

  ClassroomStore& store_;
  ReportLog& reports_;
  TeacherAuth& auth_;
  LogFunction log_;
};

}  // namespace server

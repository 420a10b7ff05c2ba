#pragma once
// The teacher page, "GET /" and below: sign-in and sign-out, the class list, the class at a
// glance with its live updates, one page per student, and the activity and region controls.
// The roster and the accounts have pages of their own (RosterPage, AccountPage).

#include <httplib.h>

#include "server/PageTools.h"

namespace server {

/// @brief Serves the teacher page. Non-owning: the context's parts must outlive it.
class TeacherPage {
 public:
  /// @brief Shows and changes what `context` holds.
  explicit TeacherPage(PageContext context) : context_(std::move(context)) {}

  /// @brief Adds the page's routes to `http`.
  void Register(httplib::Server& http);
  /// @brief Whether a request target is a live page's stream (which stays open).
  [[nodiscard]] static bool IsStream(std::string_view target) noexcept;

 private:
  void ShowClasses(const httplib::Request& request, httplib::Response& response);
  void AddClass(const httplib::Request& request, httplib::Response& response);
  void ShowClass(const httplib::Request& request, httplib::Response& response);
  void StreamClass(const httplib::Request& request, httplib::Response& response);
  void ShowStudent(const httplib::Request& request, httplib::Response& response);
  void SignIn(const httplib::Request& request, httplib::Response& response);
  void SignOut(const httplib::Request& request, httplib::Response& response);
  void ChangeAccess(const httplib::Request& request, httplib::Response& response);
  void ChangeRegion(const httplib::Request& request, httplib::Response& response);

  PageContext context_;
};

}  // namespace server

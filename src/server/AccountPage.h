#pragma once
// Teacher accounts (made and removed with the set-up token) and each viewer's own sessions,
// which they can sign out from elsewhere.

#include <httplib.h>

#include "server/PageTools.h"

namespace server {

/// @brief Serves "/accounts..." and "/sessions...". Non-owning.
class AccountPage {
 public:
  /// @brief Shows and changes the accounts and sessions in `context`.
  explicit AccountPage(PageContext context) : context_(std::move(context)) {}

  /// @brief Adds the routes to `http`.
  void Register(httplib::Server& http);

 private:
  std::optional<Viewer> SetUpOnly(const httplib::Request& request, httplib::Response& response);
  void ShowAccounts(const httplib::Request& request, httplib::Response& response);
  void AddAccount(const httplib::Request& request, httplib::Response& response);
  void RemoveAccount(const httplib::Request& request, httplib::Response& response);
  void ShowSessions(const httplib::Request& request, httplib::Response& response);
  void EndSession(const httplib::Request& request, httplib::Response& response);

  PageContext context_;
};

}  // namespace server

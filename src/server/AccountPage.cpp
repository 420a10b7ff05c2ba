/*
 * Serves the pages for teacher accounts and for a viewer's own sessions. Each handler first asks
 * for a viewer, through SetUpOnly for accounts or RequireViewer for sessions, and the handlers
 * that change something then read their form with ChangeFields. An empty result from either step
 * ends the handler before the account store is touched. A change that succeeds ends in Confirm
 * with the path of the list it belongs to, and one that is refused ends in a message page.
 */
#include "server/AccountPage.h"

#include "server/AccountViews.h"
#include "server/TeacherViews.h"

namespace server {
namespace {

using Request = httplib::Request;
using Response = httplib::Response;

}  // namespace

// The handlers capture this, so the page must stay alive and in place for as long as the server
// can call them.
void AccountPage::Register(httplib::Server& http) {
  http.Get("/accounts", [this](const Request& q, Response& r) { ShowAccounts(q, r); });
  http.Post("/accounts/add", [this](const Request& q, Response& r) { AddAccount(q, r); });
  http.Post("/accounts/remove", [this](const Request& q, Response& r) { RemoveAccount(q, r); });
  http.Get("/sessions", [this](const Request& q, Response& r) { ShowSessions(q, r); });
  http.Post("/sessions/end", [this](const Request& q, Response& r) { EndSession(q, r); });
}

// Narrows RequireViewer to viewers for whom IsSetUp holds. Another viewer gets the 403 page here,
// so a caller that receives nothing must simply return and not write a second answer.
std::optional<Viewer> AccountPage::SetUpOnly(const Request& request, Response& response) {
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return std::nullopt;
  if (viewer->IsSetUp()) return viewer;
  SendPage(response, 403,
           MessagePage("Not for teachers",
                       "Teacher accounts are made by whoever set up the services.", &*viewer));
  return std::nullopt;
}

void AccountPage::ShowAccounts(const Request& request, Response& response) {
  std::optional<Viewer> viewer = SetUpOnly(request, response);
  if (!viewer) return;
  SendPage(response, 200,
           AccountsPage(*viewer, context_.accounts.Accounts(), TakeNotice(context_, *viewer)));
}

void AccountPage::AddAccount(const Request& request, Response& response) {
  std::optional<Viewer> viewer = SetUpOnly(request, response);
  if (!viewer) return;
  std::optional<Fields> fields = ChangeFields(request, response, *viewer);
  if (!fields) return;
  std::string error;
  std::string name = FieldOr(*fields, "name");
  // The store decides whether the account is accepted, and its error text becomes the body of the
  // 400 page.
  if (!context_.accounts.AddAccount(name, FieldOr(*fields, "passphrase"), &error)) {
    return SendPage(response, 400, MessagePage("Not added", error, &*viewer));
  }
  // The log line leaves out the teacher's name; the name goes into the confirmation only.
  context_.Log("teacher page: a teacher account was added");
  Confirm(context_, *viewer,
          "Added the teacher " + name + ". Give them their classes on each class's roster page.",
          response, "/accounts");
}

void AccountPage::RemoveAccount(const Request& request, Response& response) {
  std::optional<Viewer> viewer = SetUpOnly(request, response);
  if (!viewer) return;
  std::optional<Fields> fields = ChangeFields(request, response, *viewer);
  if (!fields) return;
  std::optional<int64_t> id = IdField(*fields, "account");
  std::string name;
  // The name is needed for the confirmation, so it is looked up while the account still exists. It
  // stays empty when the form has no usable id or no account matches.
  for (const AccountInfo& account : context_.accounts.Accounts()) {
    if (id && account.id == *id) name = account.name;
  }
  // An empty name also covers a missing id, so *id is read only when there is one. An account that
  // disappears after the lookup ends in the same 404 if the store refuses the removal.
  if (name.empty() || !context_.accounts.RemoveAccount(*id)) {
    return SendPage(response, 404,
                    MessagePage("Not removed", "There is no such teacher account.", &*viewer));
  }
  Confirm(context_, *viewer, "Removed the teacher " + name + " and signed them out.", response,
          "/accounts");
}

void AccountPage::ShowSessions(const Request& request, Response& response) {
  // Not limited to set-up viewers: the list is chosen by the viewer's own account id.
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return;
  SendPage(response, 200,
           SessionsPage(*viewer, context_.accounts.SessionsOf(viewer->accountId),
                        TakeNotice(context_, *viewer)));
}

void AccountPage::EndSession(const Request& request, Response& response) {
  std::optional<Viewer> viewer = RequireViewer(context_, request, response);
  if (!viewer) return;
  std::optional<Fields> fields = ChangeFields(request, response, *viewer);
  if (!fields) return;
  std::optional<int64_t> id = IdField(*fields, "session");
  // The viewer's account id goes along with the session id, so the store can tell whose session it
  // is. A missing id and a refusal by the store get the same 404.
  if (!id || !context_.accounts.EndSession(*id, viewer->accountId)) {
    return SendPage(response, 404,
                    MessagePage("Not signed out", "That session is not one of yours.", &*viewer));
  }
  Confirm(context_, *viewer, "Signed that session out.", response, "/sessions");
}

}  // namespace server

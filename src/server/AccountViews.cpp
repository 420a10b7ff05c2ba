/*
 * Builds the accounts page and the sessions page as HTML text and hands each body to Frame with
 * the viewer and the notice. Each form carries GuardField(viewer) and posts to a route that
 * AccountPage registers, so field names and paths here must match what its handlers read. Account
 * names and browser names pass through EscapeHtml before they enter the markup.
 */
#include "server/AccountViews.h"

#include "server/TeacherViews.h"

namespace server {

std::string AccountsPage(const Viewer& viewer, const std::vector<AccountInfo>& accounts,
                         std::string_view notice) {
  // The limits of 60 and 10 characters are applied by the browser alone. A request made without
  // this form can exceed them, so the account store's own answer is what counts.
  std::string body =
      "<h2>Add a teacher</h2><form method=\"post\" action=\"/accounts/add\">" + GuardField(viewer) +
      "<p><label for=\"account-name\">Name</label> <input id=\"account-name\" name=\"name\" "
      "required maxlength=\"60\" autocomplete=\"off\"> <label for=\"account-passphrase\">"
      "Passphrase (at least 10 characters)</label> <input id=\"account-passphrase\" "
      "type=\"password\" name=\"passphrase\" required minlength=\"10\" "
      "autocomplete=\"new-password\"> <button>Add teacher</button></p></form><h2>Teachers</h2>";
  if (accounts.empty()) body += "<p>No teacher accounts yet.</p>";
  body += "<ul>";
  // Each account gets its own small form, and the hidden id tells RemoveAccount which one is
  // meant. The name is repeated on the button so that the buttons differ when read on their own.
  for (const AccountInfo& account : accounts) {
    body += "<li>" + EscapeHtml(account.name) +
            " <form class=\"inline\" method=\"post\" "
            "action=\"/accounts/remove\">" +
            GuardField(viewer) + "<input type=\"hidden\" name=\"account\" value=\"" +
            std::to_string(account.id) + "\"><button>Remove " + EscapeHtml(account.name) +
            "</button></form></li>";
  }
  body += "</ul><p>Give each teacher their classes on the class's roster page.</p>";
  return Frame("Teacher accounts", body, &viewer, notice);
}

std::string SessionsPage(const Viewer& viewer, const std::vector<SessionInfo>& sessions,
                         std::string_view notice) {
  std::string body =
      "<p>Every browser signed in as you. Sign out the ones you do not recognise, or left "
      "signed in on a shared computer.</p><div class=\"scroll\"><table><caption>Signed-in "
      "sessions</caption><tr><th scope=\"col\">Browser</th><th scope=\"col\">Signed in</th>"
      "<th scope=\"col\">Last seen</th><th scope=\"col\"></th></tr>";
  for (const SessionInfo& session : sessions) {
    // A viewer without a session id matches no row, so each session listed then gets a sign-out
    // button.
    bool mine = viewer.sessionId && *viewer.sessionId == session.id;
    body += "<tr><td>" + EscapeHtml(session.agent.empty() ? "unknown" : session.agent) +
            (mine ? " <strong>(this one)</strong>" : "") + "</td><td>" +
            TimeHtml(session.createdTicks) + "</td><td>" + TimeHtml(session.seenTicks) +
            "</td><td>";
    // The current session has no button here; its last cell stays empty, which keeps the row at
    // four columns.
    if (!mine) {
      body += "<form method=\"post\" action=\"/sessions/end\">" + GuardField(viewer) +
              "<input type=\"hidden\" name=\"session\" value=\"" + std::to_string(session.id) +
              "\"><button>Sign this one out</button></form>";
    }
    body += "</td></tr>";
  }
  body += "</table></div>";
  return Frame("Sessions", body, &viewer, notice);
}

}  // namespace server

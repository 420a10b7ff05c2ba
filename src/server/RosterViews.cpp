/*
 * Builds two HTML pages as strings: a class's roster and the question asked before a member is
 * removed. It reads and stores no records itself; callers pass in all that is shown. RosterHtml
 * joins fixed forms, one MemberRow for each member and, for a set-up viewer, AccessForms, then
 * hands the body to Frame. Forms change nothing here: they post to paths under "/class/", each
 * with the viewer's GuardField. Text from records is escaped where it is joined to the markup, so
 * new fields need EscapeHtml too.
 */
#include "server/RosterViews.h"

#include "server/TeacherViews.h"

namespace server {
namespace {

// `path` goes into the markup as it stands, so the caller must have escaped it. Rename and remove
// are separate forms, and each carries the member's id in a hidden field, because the path names
// only the class.
std::string MemberRow(const Viewer& viewer, const std::string& path, const MemberInfo& member) {
  // The id also makes the field ids unique in the page: member 7 gets "first-7" and "last-7".
  // Without it, every label would point to the first row's fields.
  std::string id = std::to_string(member.id);
  std::string name = EscapeHtml(member.FullName());
  return "<tr><th scope=\"row\">" + name + "</th><td>" +
         (member.role == MemberRole::Teacher ? "teacher" : "student") +
         "</td><td><form method=\"post\" action=\"" + path + "/rename\">" + GuardField(viewer) +
         "<input type=\"hidden\" name=\"member\" value=\"" + id + "\"><label for=\"first-" + id +
         "\">First name</label> <input id=\"first-" + id + "\" name=\"first\" required value=\"" +
         EscapeHtml(member.firstName) + "\"> <label for=\"last-" + id +
         "\">Last name</label> <input id=\"last-" + id + "\" name=\"last\" value=\"" +
         EscapeHtml(member.lastName) + "\"> <button>Rename " + name +
         "</button></form></td><td><form method=\"post\" action=\"" + path + "/remove\">" +
         GuardField(viewer) + "<input type=\"hidden\" name=\"member\" value=\"" + id +
         "\"><button>Remove " + name + "</button></form></td></tr>";
}

// Taking and giving post to the same address, so the hidden `give` field ("0" or "1") is what
// tells them apart, and `account` says whom it concerns. `path` must be escaped already.
std::string AccessForms(const Viewer& viewer, const std::string& path,
                        const std::vector<AccountInfo>& teachers,
                        const std::vector<AccountInfo>& all) {
  std::string html = "<h2>Teacher accounts that see this class</h2><ul>";
  for (const AccountInfo& teacher : teachers) {
    html += "<li>" + EscapeHtml(teacher.name) +
            " <form class=\"inline\" method=\"post\" "
            "action=\"" +
            path + "/teachers\">" + GuardField(viewer) +
            "<input type=\"hidden\" name=\"account\" value=\"" + std::to_string(teacher.id) +
            "\"><input type=\"hidden\" name=\"give\" value=\"0\"><button>Take the class from " +
            EscapeHtml(teacher.name) + "</button></form></li>";
  }
  if (teachers.empty()) html += "<li>none</li>";
  html += "</ul>";
  // With no accounts there is nothing to choose from, so the page ends with a link to where they
  // are made instead of an empty list.
  if (all.empty())
    return html +
           "<p>Make teacher accounts on the <a href=\"/accounts\">Teacher "
           "accounts</a> page.</p>";
  html += "<form method=\"post\" action=\"" + path + "/teachers\">" + GuardField(viewer) +
          "<input type=\"hidden\" name=\"give\" value=\"1\"><label for=\"give-account\">Teacher"
          "</label> <select id=\"give-account\" name=\"account\">";
  // Offers every account in `all`, including those already listed above as seeing the class.
  for (const AccountInfo& account : all) {
    html += "<option value=\"" + std::to_string(account.id) + "\">" + EscapeHtml(account.name) +
            "</option>";
  }
  return html + "</select> <button>Give the class</button></form>";
}

}  // namespace

std::string RosterHtml(const Viewer& viewer, const ClassInfo& info,
                       const std::vector<MemberInfo>& members,
                       const std::vector<AccountInfo>& teachers,
                       const std::vector<AccountInfo>& allAccounts, std::string_view notice) {
  // Escaped once here and then used as it is in each form's address. Code REEF5 gives
  // "/class/REEF5/roster".
  std::string path = "/class/" + EscapeHtml(info.code) + "/roster";
  std::string body = "<p><a href=\"/class/" + EscapeHtml(info.code) + "\">Back to " +
                     EscapeHtml(info.title) + "</a></p>";
  body += "<h2>Add a member</h2><form method=\"post\" action=\"" + path + "/add\">" +
          GuardField(viewer) +
          "<p><label for=\"add-first\">First name</label> <input id=\"add-first\" name=\"first\" "
          "required> <label for=\"add-last\">Last name</label> <input id=\"add-last\" "
          "name=\"last\"> <label for=\"add-role\">Role</label> <select id=\"add-role\" "
          "name=\"role\"><option value=\"student\">student</option><option value=\"teacher\">"
          "teacher</option></select> <button>Add</button></p></form>";
  // A browser sends a file's content only with multipart/form-data; with the default encoding just
  // the file's name would arrive.
  body += "<h2>Import a class list</h2><form method=\"post\" action=\"" + path +
          "/import\" enctype=\"multipart/form-data\">" + GuardField(viewer) +
          "<p>A CSV file (UTF-8) with a heading row naming its columns: \"First name\" and "
          "\"Last name\", or one \"Name\" column; a \"Role\" column may say teacher.</p><p>"
          "<label for=\"csv\">Class list</label> <input id=\"csv\" type=\"file\" name=\"csv\" "
          "accept=\".csv,text/csv\" required> <button>Import</button></p></form>";
  body += "<h2>Members</h2>";
  if (members.empty()) {
    body += "<p>No members yet.</p>";
  } else {
    body += "<div class=\"scroll\"><table><caption>Members of " + EscapeHtml(info.title) +
            "</caption><tr><th scope=\"col\">Name</th><th scope=\"col\">Role</th><th "
            "scope=\"col\">Rename</th><th scope=\"col\">Remove</th></tr>";
    for (const MemberInfo& member : members) body += MemberRow(viewer, path, member);
    body += "</table></div>";
  }
  // Passes the class's path without "/roster", so for REEF5 these forms post to
  // "/class/REEF5/teachers".
  if (viewer.IsSetUp())
    body += AccessForms(viewer, "/class/" + EscapeHtml(info.code), teachers, allAccounts);
  // The title is given to Frame as plain text, while the body is finished HTML.
  return Frame("Roster of " + info.title, body, &viewer, notice);
}

// The form posts to the same "/remove" address as the button in MemberRow; only the added
// confirm=yes sets this answer apart from the first request. The wording follows the count: 1
// gives "1 report", while 0 and 2 give "0 reports" and "2 reports".
std::string ConfirmRemovalPage(const Viewer& viewer, const ClassInfo& info,
                               const MemberInfo& member, int64_t reports) {
  std::string path = "/class/" + EscapeHtml(info.code) + "/roster";
  std::string name = EscapeHtml(member.FullName());
  std::string body =
      "<p class=\"warn\">Remove " + name + " from " + EscapeHtml(info.title) + "? Their " +
      std::to_string(reports) + (reports == 1 ? " report" : " reports") +
      " will be deleted with them, and this cannot be undone.</p><form "
      "method=\"post\" action=\"" +
      path + "/remove\">" + GuardField(viewer) + "<input type=\"hidden\" name=\"member\" value=\"" +
      std::to_string(member.id) +
      "\"><input type=\"hidden\" name=\"confirm\" value=\"yes\"><button>Yes, "
      "remove " +
      name + " and their reports</button></form><p><a href=\"" + path + "\">No, keep them</a></p>";
  return Frame("Remove " + member.FullName() + "?", body, &viewer);
}

}  // namespace server

/*
 * Builds one student's page as an HTML string from records the caller has gathered. It shows the
 * state of each activity first, then a section for each session with its entries in the order
 * given. Nothing is sorted or filtered here, and texts from records are escaped as they are
 * joined.
 */
#include "server/StudentViews.h"

#include "server/TeacherViews.h"

namespace server {
namespace {

// The position is folded away behind "details", and left out altogether when the entry has none.
std::string Entry(const JournalEntry& entry) {
  std::string html = "<li>" + TimeHtml(entry.ticks) + " " + EscapeHtml(entry.what);
  if (entry.late) html += " <em>(arrived late)</em>";
  if (!entry.location.empty()) {
    html +=
        " <details><summary>details</summary>Position " + EscapeHtml(entry.location) + "</details>";
  }
  return html + "</li>";
}

}  // namespace

std::string StudentPage(const Viewer& viewer, const ClassInfo& info, const StudentRow& row,
                        const std::vector<JournalSession>& sessions) {
  std::string classPath = "/class/" + EscapeHtml(info.code);
  std::string body =
      "<p><a href=\"" + classPath + "\">Back to " + EscapeHtml(info.title) + "</a></p><ul>";
  // The cells are indexed by the activity's number, so `row.cells` must keep that order.
  for (Activity activity : kActivities) {
    const GridCell& cell = row.cells[static_cast<size_t>(activity)];
    body += "<li>" + EscapeHtml(ActivityName(activity)) + ": " +
            EscapeHtml(CellStateName(cell.state)) + "</li>";
  }
  body += "</ul><h2>Journal</h2>";
  // Without sessions, the sign-in flag decides whether the page says there are no reports or that
  // the student has not signed in.
  if (sessions.empty()) {
    body += row.signedIn ? "<p>No reports yet.</p>" : "<p>Not signed in to the game yet.</p>";
  }
  for (const JournalSession& session : sessions) {
    body += "<section><h3>" + EscapeHtml(session.Title()) + ", " + TimeHtml(session.firstTicks) +
            "</h3><p>" + EscapeHtml(session.Summary()) + "</p><ol class=\"journal\">";
    for (const JournalEntry& entry : session.entries) body += Entry(entry);
    body += "</ol></section>";
  }
  return Frame(row.member.FullName(), body, &viewer);
}

}  // namespace server

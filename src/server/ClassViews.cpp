/*
 * Builds the HTML of the class list and of one class's page as strings, purely from the values
 * passed in; nothing here reads the database or keeps state. The two page functions join fragments
 * from the helpers and hand the body to Frame, which gets the viewer and the notice. GridRow and
 * ClassSummaryLine stand outside the unnamed namespace because open pages are also sent rows as
 * they change, so a row has the same markup either way. Text values are escaped where they are
 * joined into the markup, and each form carries GuardField(viewer).
 */
#include "server/ClassViews.h"

#include "server/TeacherViews.h"

namespace server {
namespace {

// The result is already escaped for HTML, so callers put it straight into an attribute and add
// their suffix, as in "/class/AB12C" + "/region". Escaping it a second time would garble any
// character that had been escaped.
std::string ClassPath(const ClassInfo& info) {
  return "/class/" + EscapeHtml(info.code);
}

// These are style class names, kept apart from the words CellStateName shows. "not started" has a
// space, which in a class attribute would make two classes, hence "not-started". With no default
// case, a compiler can warn when a new state is left out of the switch.
std::string StateClass(CellState state) {
  switch (state) {
    case CellState::Playing:
      return "playing";
    case CellState::Ended:
      return "ended";
    case CellState::Completed:
      return "completed";
    case CellState::NotStarted:
      break;
  }
  return "not-started";
}

// The length and pattern limits are applied by the browser before it sends the form; the handler
// of the post still receives whatever text was sent.
std::string AddClassForm(const Viewer& viewer) {
  return "<h2>Add a class</h2><form method=\"post\" action=\"/classes\">" + GuardField(viewer) +
         "<p><label for=\"new-code\">Class code (five letters or digits)</label> <input "
         "id=\"new-code\" name=\"code\" required minlength=\"5\" maxlength=\"5\" "
         "pattern=\"[A-Za-z0-9]{5}\" autocomplete=\"off\"> <label for=\"new-title\">Title</label> "
         "<input id=\"new-title\" name=\"title\" required maxlength=\"200\"> "
         "<button>Add class</button></p></form>";
}

// With nobody slowed down the whole section is left out, heading included, so the caller can add
// the result without a test.
std::string SlowedList(const std::vector<SlowedAddress>& slowed) {
  if (slowed.empty()) return "";
  std::string html =
      "<section class=\"warn\"><h2>Guessing slowed down</h2><p>These devices tried many class "
      "codes or passphrases that were wrong; each now waits longer before it may try again."
      "</p><ul>";
  for (const SlowedAddress& entry : slowed) {
    html += "<li>" + EscapeHtml(entry.address) + ": " + std::to_string(entry.failures) +
            " wrong tries</li>";
  }
  return html + "</ul></section>";
}

std::string AccessTable(const Viewer& viewer, const ClassInfo& info) {
  std::string html =
      "<table><caption>Who may enter each activity</caption><tr><th scope=\"col\">Activity</th>"
      "<th scope=\"col\">Students may enter</th><th scope=\"col\">Change</th></tr>";
  for (Activity activity : kActivities) {
    html += "<tr><th scope=\"row\">" + EscapeHtml(ActivityName(activity)) + "</th>";
    // The hunt's row still needs three cells to line up with the headings, so its last one is left
    // empty.
    if (activity == Activity::Hunt) {
      // The game never gates the hunt, so there is nothing to lock.
      html += "<td class=\"open\">Always open</td><td></td></tr>";
      continue;
    }
    // The array is indexed by the activity's enum value, so reordering the enum changes which lock
    // is read.
    bool open = info.open[static_cast<size_t>(activity)];
    std::string name(ActivityName(activity));
    // The hidden "open" field carries the state wanted next, not the present one: an unlocked
    // activity shows "Unlocked", sends "0" and has a "Lock" button. Because a target is sent
    // rather than a toggle, pressing the button twice or from an old page asks for the same state
    // again.
    html += "<td class=\"" + std::string(open ? "open\">Unlocked" : "locked\">Locked") +
            "</td><td><form method=\"post\" action=\"" + ClassPath(info) + "/access\">" +
            GuardField(viewer) + "<input type=\"hidden\" name=\"activity\" value=\"" +
            EscapeHtml(ActivityCode(activity)) +
            "\"><input type=\"hidden\" name=\"open\" value=\"" + (open ? "0" : "1") +
            "\"><button>" + (open ? "Lock " : "Unlock ") + EscapeHtml(name) +
            "</button></form></td></tr>";
  }
  return html + "</table>";
}

std::string RegionForm(const Viewer& viewer, const ClassInfo& info) {
  std::string html = "<form method=\"post\" action=\"" + ClassPath(info) + "/region\">" +
                     GuardField(viewer) +
                     "<label for=\"region\">Region the class studies</label> <select "
                     "id=\"region\" name=\"region\">";
  for (std::string_view region : kRegions) {
    // An option without a value attribute submits its own text, so the region's name is what gets
    // posted. The match with info.region is exact; if none matches, no option is marked and the
    // browser shows the first.
    html += "<option" + std::string(region == info.region ? " selected" : "") + ">" +
            EscapeHtml(region) + "</option>";
  }
  return html + "</select> <button>Set region</button></form>";
}

}  // namespace

std::string ClassListPage(const Viewer& viewer, const std::vector<ClassSummary>& classes,
                          const std::vector<SlowedAddress>& slowed, std::string_view notice) {
  std::string body = SlowedList(slowed);
  if (classes.empty()) {
    body += viewer.IsSetUp() ? "<p>No classes yet.</p>"
                             : "<p>No classes yet. Add one below, or ask whoever set up the "
                               "services to give you yours.</p>";
  } else {
    body +=
        "<div class=\"scroll\"><table><caption>Your classes</caption><tr><th scope=\"col\">Code"
        "</th><th scope=\"col\">Class</th><th scope=\"col\">Teacher</th><th scope=\"col\">"
        "Students</th><th scope=\"col\">Region</th>";
    // This heading and the accounts cell in the row loop hang on the same test; change both
    // together or the columns shift.
    if (viewer.IsSetUp()) body += "<th scope=\"col\">Teacher accounts</th>";
    body += "</tr>";
    for (const ClassSummary& summary : classes) {
      body += "<tr><td><a href=\"" + ClassPath(summary.info) + "\">" +
              EscapeHtml(summary.info.code) + "</a></td><td>" + EscapeHtml(summary.info.title) +
              "</td><td>" + EscapeHtml(summary.teacher) + "</td><td>" +
              std::to_string(summary.students) + "</td><td>" + EscapeHtml(summary.info.region) +
              "</td>";
      if (viewer.IsSetUp()) {
        std::string names;
        for (const std::string& name : summary.accounts) {
          // The separator goes in front of each name but the first, so "a" and "b" give "a, b"
          // with nothing to trim at the end.
          names += (names.empty() ? "" : ", ") + EscapeHtml(name);
        }
        body += "<td>" + (names.empty() ? std::string("none") : names) + "</td>";
      }
      body += "</tr>";
    }
    body += "</table></div>";
  }
  body += AddClassForm(viewer);
  return Frame("Classes", body, &viewer, notice);
}

// The member's id names the row, as in "row-42", so one row can be found and replaced on an open
// page; the same number ends the link, "/class/AB12C/student/42". Cells come out in array order,
// which is the enum's order, so kActivities must keep that order for ClassPage's headings to
// match.
std::string GridRow(const ClassInfo& info, const StudentRow& row) {
  std::string id = std::to_string(row.member.id);
  std::string html = "<tr id=\"row-" + id + "\"><th scope=\"row\"><a href=\"" + ClassPath(info) +
                     "/student/" + id + "\">" + EscapeHtml(row.member.FullName()) + "</a></th>";
  for (const GridCell& cell : row.cells) {
    html += "<td class=\"" + StateClass(cell.state) + "\">" + EscapeHtml(CellStateName(cell.state));
    // Zero means there is no report for the activity, so the cell shows its state without a time.
    if (cell.lastTicks > 0) html += TimeHtml(cell.lastTicks);
    html += "</td>";
  }
  return html + "<td>" + std::to_string(row.lateReports) + "</td></tr>";
}

// The wording follows the count: 1 gives "1 report", while 0 and 2 give "0 reports" and "2
// reports". The refusal sentence appears only above zero, when there is a latest reason to quote.
std::string ClassSummaryLine(const ClassFacts& facts) {
  std::string html = "<p id=\"class-summary\">" + std::to_string(facts.lateReports) +
                     (facts.lateReports == 1 ? " report" : " reports") +
                     " arrived late, from devices' backlogs.";
  if (facts.refused > 0) {
    html += " <strong>" + std::to_string(facts.refused) +
            (facts.refused == 1 ? " report was" : " reports were") +
            " refused</strong> (latest: " + EscapeHtml(facts.refusedReason) + ").";
  }
  return html + "</p>";
}

std::string ClassPage(const Viewer& viewer, const ClassInfo& info,
                      const std::vector<StudentRow>& rows, const ClassFacts& facts,
                      std::string_view notice) {
  // The table's data-live attribute holds the address of the change stream, such as
  // "/class/AB12C/events?since=17". The number is the one the page was drawn at, which tells the
  // stream what this page already shows.
  std::string body = "<p>Class code <strong>" + EscapeHtml(info.code) + "</strong>, course " +
                     EscapeHtml(info.courseId) + ", region <strong>" + EscapeHtml(info.region) +
                     "</strong>. <a href=\"" + ClassPath(info) +
                     "/roster\">Roster</a> &middot; "
                     "<a href=\"" +
                     ClassPath(info) +
                     "/journal.csv\">Export the journal (CSV)"
                     "</a></p><h2>Class at a glance</h2><p id=\"live-status\" role=\"status\" "
                     "aria-live=\"polite\"></p><div class=\"scroll\"><table data-live=\"" +
                     ClassPath(info) + "/events?since=" + std::to_string(facts.liveSince) +
                     "\"><caption>Each student's activities, with the time of their latest "
                     "report</caption><thead><tr><th scope=\"col\">Student</th>";
  for (Activity activity : kActivities) {
    body += "<th scope=\"col\">" + EscapeHtml(ActivityName(activity)) + "</th>";
  }
  body += "<th scope=\"col\">Late reports</th></tr></thead><tbody id=\"grid-rows\">";
  for (const StudentRow& row : rows) body += GridRow(info, row);
  body += "</tbody></table></div>";
  // The table and its empty body are drawn even without students, so "grid-rows" exists on the
  // page; the hint is added after it.
  if (rows.empty()) body += "<p>No students yet: add them on the roster page.</p>";
  body += ClassSummaryLine(facts) + "<h2>Activities</h2>" + AccessTable(viewer, info) +
          "<h2>Region</h2>" + RegionForm(viewer, info);
  return Frame(info.title, body, &viewer, notice);
}

}  // namespace server

#include "server/TeacherViews.h"

namespace server {
namespace {

constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:2em;max-width:60em;color:#123}"
    "table{border-collapse:collapse}td,th{border:1px solid #9ab;padding:.3em .6em;"
    "text-align:left}header{display:flex;justify-content:space-between;align-items:center}"
    "ol.journal{font-size:.95em}time{color:#567;margin-right:.6em}"
    ".open{color:#070}.locked{color:#a00}form.inline{display:inline}";

std::string Frame(std::string_view title, std::string_view body, bool signedIn,
                  std::string_view guard) {
  std::string html = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                     EscapeHtml(title) + " - Reefscope</title><style>" + std::string(kStyle) +
                     "</style></head><body><header><h1>" + EscapeHtml(title) + "</h1>";
  if (signedIn) {
    html +=
        "<nav><a href=\"/\">All classes</a> <form class=\"inline\" method=\"post\" "
        "action=\"/logout\"><input type=\"hidden\" name=\"guard\" value=\"" +
        EscapeHtml(guard) + "\"><button>Sign out</button></form></nav>";
  }
  html += "</header>" + std::string(body) + "</body></html>";
  return html;
}

std::string GuardField(std::string_view guard) {
  return "<input type=\"hidden\" name=\"guard\" value=\"" + EscapeHtml(guard) + "\">";
}

std::string ClassPath(const ClassInfo& info) {
  return "/class/" + EscapeHtml(info.code);
}

std::string RegionForm(const ClassInfo& info, std::string_view guard) {
  std::string html = "<form method=\"post\" action=\"" + ClassPath(info) + "/region\">" +
                     GuardField(guard) + "<label>Region <select name=\"region\">";
  for (std::string_view region : kRegions) {
    html += "<option" + std::string(region == info.region ? " selected" : "") + ">" +
            EscapeHtml(region) + "</option>";
  }
  return html + "</select></label> <button>Set region</button></form>";
}

std::string AccessTable(const ClassInfo& info, std::string_view guard) {
  std::string html = "<table><tr><th>Activity</th><th>Students may enter</th><th></th></tr>";
  for (Activity activity : kActivities) {
    bool open = info.open[static_cast<size_t>(activity)];
    html += "<tr><td>" + EscapeHtml(ActivityName(activity)) + "</td><td class=\"" +
            (open ? "open\">Unlocked" : "locked\">Locked") + "</td><td><form method=\"post\" " +
            "action=\"" + ClassPath(info) + "/access\">" + GuardField(guard) +
            "<input type=\"hidden\" name=\"activity\" value=\"" +
            EscapeHtml(ActivityCode(activity)) + "\"><input type=\"hidden\" name=\"open\" " +
            "value=\"" + (open ? "0" : "1") + "\"><button>" + (open ? "Lock" : "Unlock") +
            "</button></form></td></tr>";
  }
  return html + "</table>";
}

std::string DoneList(const MemberView& view) {
  if (!view.progress) return "not signed in to the game yet";
  std::string done;
  for (Activity activity : kActivities) {
    if (!view.progress->done[static_cast<size_t>(activity)]) continue;
    done += (done.empty() ? "" : ", ") + EscapeHtml(ActivityName(activity));
  }
  return done.empty() ? "none yet" : done;
}

std::string Journal(const MemberView& view) {
  if (view.journal.empty()) return "<p>No reports yet.</p>";
  std::string html = "<ol class=\"journal\">";
  for (const JournalEntry& entry : view.journal) {
    html += "<li><time>" + EscapeHtml(entry.when) + "</time>" + EscapeHtml(entry.activity) + ": " +
            EscapeHtml(entry.text) + "</li>";
  }
  return html + "</ol>";
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string LoginPage(std::string_view message) {
  std::string body;
  if (!message.empty()) body += "<p class=\"locked\">" + EscapeHtml(message) + "</p>";
  body +=
      "<p>Enter the teacher token that the classroom services printed when they first "
      "started.</p><form method=\"post\" action=\"/login\"><label>Teacher token "
      "<input type=\"password\" name=\"token\" autocomplete=\"current-password\" "
      "autofocus></label> <button>Sign in</button></form>";
  return Frame("Teacher sign-in", body, false, "");
}

std::string ClassListPage(const std::vector<ClassSummary>& classes, std::string_view guard) {
  std::string body;
  if (classes.empty()) {
    body = "<p>No classes yet. Add one with reefscope-server --add-class.</p>";
  } else {
    body =
        "<table><tr><th>Code</th><th>Class</th><th>Teacher</th><th>Students</th>"
        "<th>Region</th></tr>";
    for (const ClassSummary& summary : classes) {
      body += "<tr><td><a href=\"" + ClassPath(summary.info) + "\">" +
              EscapeHtml(summary.info.code) + "</a></td><td>" + EscapeHtml(summary.info.title) +
              "</td><td>" + EscapeHtml(summary.teacher) + "</td><td>" +
              std::to_string(summary.students) + "</td><td>" + EscapeHtml(summary.info.region) +
              "</td></tr>";
    }
    body += "</table>";
  }
  return Frame("Classes", body, true, guard);
}

std::string ClassPage(const ClassInfo& info, const std::vector<MemberView>& members,
                      std::string_view guard) {
  std::string body = "<p>Class code <strong>" + EscapeHtml(info.code) + "</strong>, course " +
                     EscapeHtml(info.courseId) + ". Region: <strong>" + EscapeHtml(info.region) +
                     "</strong></p>" + RegionForm(info, guard) + "<h2>Activities</h2>" +
                     AccessTable(info, guard) + "<h2>Students</h2>";
  if (members.empty()) body += "<p>No members yet.</p>";
  for (const MemberView& view : members) {
    body += "<section id=\"member-" + std::to_string(view.member.id) + "\"><h3>" +
            EscapeHtml(view.member.FullName()) +
            (view.member.role == MemberRole::Teacher ? " (teacher)" : "") +
            "</h3><p>Completed: " + DoneList(view) + "</p>" + Journal(view) + "</section>";
  }
  return Frame(info.title, body, true, guard);
}

std::string MessagePage(std::string_view title, std::string_view message, bool signedIn,
                        std::string_view guard) {
  return Frame(title, "<p>" + EscapeHtml(message) + "</p>", signedIn, guard);
}

}  // namespace server

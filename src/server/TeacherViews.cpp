/*
 * Builds the teacher page's HTML as plain strings and keeps no state between calls. LoginPage and
 * MessagePage make a body and hand it to Frame, which adds the head, the style sheet, the heading
 * and, for a given viewer, the navigation. Plain text goes through EscapeHtml at the point where
 * it enters the markup, whereas a body is taken as finished HTML. Frame loads the script from
 * PageScript on each page, and the script finds its work through attributes: datetime on time
 * elements and data-live on the class grid.
 */
#include "server/TeacherViews.h"

#include "server/Ticks.h"

namespace server {
namespace {

// Large targets for fingers on a tablet, a visible focus ring for the keyboard, and a grid that
// scrolls sideways on a narrow screen instead of squeezing.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:0 auto;padding:1em;max-width:70em;color:#123;"
    "line-height:1.4}header{display:flex;flex-wrap:wrap;gap:.5em 1em;justify-content:"
    "space-between;align-items:center}nav{display:flex;flex-wrap:wrap;gap:.5em;align-items:"
    "center}a,button,input,select{font-size:1em}button,input[type=submit]{min-height:2.6em;"
    "padding:.3em 1em;cursor:pointer}input,select{min-height:2.4em;padding:.2em .4em}"
    ":focus-visible{outline:3px solid #e80;outline-offset:2px}.scroll{overflow-x:auto}"
    "table{border-collapse:collapse}td,th{border:1px solid #9ab;padding:.4em .6em;"
    "text-align:left;vertical-align:top}caption{text-align:left;font-weight:bold;"
    "padding:.4em 0}.notice{background:#e6f4ea;border-left:5px solid #070;padding:.6em 1em}"
    ".warn{background:#fdecea;border-left:5px solid #a00;padding:.6em 1em}"
    ".open,.completed{color:#070}.locked{color:#a00}.playing{color:#05a;font-weight:bold}"
    ".ended{color:#654}.not-started{color:#777}time{color:#567}td time{display:block;"
    "font-size:.85em}form.inline{display:inline}fieldset{border:1px solid #9ab;margin:1em 0}"
    "label{margin-right:.6em}ol.journal{padding-left:1.4em}details{display:inline}"
    "summary{cursor:pointer;color:#05a}.skip{position:absolute;left:-9999px}"
    ".skip:focus{left:1em;top:1em;background:#fff;padding:.4em}";

std::string Nav(const Viewer& viewer) {
  std::string html = "<nav aria-label=\"Main\"><a href=\"/\">Classes</a>";
  if (viewer.IsSetUp()) html += " <a href=\"/accounts\">Teacher accounts</a>";
  // A viewer without a session gets only the links above. Signing out changes state, so it is a
  // form that posts the viewer's guard rather than a link.
  if (viewer.sessionId) {
    html += " <a href=\"/sessions\">Sessions</a> <span>" +
            EscapeHtml(viewer.IsSetUp() ? "Signed in for set-up" : "Signed in as " + viewer.name) +
            "</span> <form class=\"inline\" method=\"post\" action=\"/logout\">" +
            GuardField(viewer) + "<button>Sign out</button></form>";
  }
  return html + "</nav>";
}

}  // namespace

// Works in one pass, so the ampersands it adds are not escaped again. Text that is already escaped
// does change: &lt; comes out as &amp;lt;, so call it once per value. Both kinds of quote are
// replaced, which lets the result stand inside a quoted attribute as well as between tags.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  // A lower bound only: each replaced character makes the result longer than the input.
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

// The ISO form goes into the attribute unescaped because it holds only digits and fixed
// punctuation. The script reads that attribute and overwrites the visible UTC text.
std::string TimeHtml(int64_t ticks) {
  return "<time datetime=\"" + TicksToIso(ticks) + "\">" + EscapeHtml(TicksToUtcText(ticks)) +
         "</time>";
}

std::string GuardField(const Viewer& viewer) {
  return "<input type=\"hidden\" name=\"guard\" value=\"" + EscapeHtml(viewer.guard) + "\">";
}

// The title and the notice are plain text and are escaped here; the body is inserted as it stands,
// so its caller must have escaped the values in it. A null viewer leaves out the navigation, and
// an empty notice leaves out its box.
std::string Frame(std::string_view title, std::string_view body, const Viewer* viewer,
                  std::string_view notice) {
  std::string html =
      "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width, initial-scale=1\"><title>" +
      EscapeHtml(title) + " - Reefscope</title><style>" + std::string(kStyle) +
      "</style><script src=\"/page.js\" defer></script></head><body><a class=\"skip\" "
      "href=\"#main\">Skip to the content</a><header><h1>" +
      EscapeHtml(title) + "</h1>";
  if (viewer != nullptr) html += Nav(*viewer);
  html += "</header><main id=\"main\">";
  if (!notice.empty()) {
    html += "<p class=\"notice\" role=\"status\">" + EscapeHtml(notice) + "</p>";
  }
  html += std::string(body) + "</main></body></html>";
  return html;
}

std::string LoginPage(std::string_view message) {
  std::string body;
  if (!message.empty()) body += "<p class=\"warn\" role=\"alert\">" + EscapeHtml(message) + "</p>";
  // Both forms post to the same address and differ in their fields: a name and passphrase, or a
  // token alone.
  body +=
      "<form method=\"post\" action=\"/login\"><fieldset><legend>Teacher</legend>"
      "<p><label for=\"name\">Name</label> <input id=\"name\" name=\"name\" "
      "autocomplete=\"username\" autofocus></p><p><label for=\"passphrase\">Passphrase</label> "
      "<input id=\"passphrase\" type=\"password\" name=\"passphrase\" "
      "autocomplete=\"current-password\"></p><p><button>Sign in</button></p></fieldset></form>"
      "<form method=\"post\" action=\"/login\"><fieldset><legend>Setting up the services"
      "</legend><p>The set-up token is the one the classroom services printed when they first "
      "started. Use it to make the teacher accounts.</p><p><label for=\"token\">Set-up token"
      "</label> <input id=\"token\" type=\"password\" name=\"token\" "
      "autocomplete=\"off\"></p><p><button>Sign in for set-up</button></p></fieldset></form>";
  return Frame("Teacher sign-in", body, nullptr);
}

// Takes plain text for both arguments: the message is escaped here and the title in Frame, so
// escaping either beforehand would show the references to the reader.
std::string MessagePage(std::string_view title, std::string_view message, const Viewer* viewer) {
  return Frame(title, "<p class=\"warn\" role=\"alert\">" + EscapeHtml(message) + "</p>", viewer);
}

// The view points at a string literal, so it stays valid for the whole run. The script expects the
// stream named by data-live to send JSON with "row" (id, html and optionally into) and "remove"
// (id); "reload" and "end" need no data. An EventSource reconnects by itself after a lost
// connection, which is why "reload" and "end" close it first.
std::string_view PageScript() noexcept {
  // In replace, a known id has its element swapped, and an unknown one is appended to the element
  // named by into, or dropped if there is none. The element is looked up again afterwards because
  // setting outerHTML leaves the old reference outside the page, and the new times still need
  // converting.
  return R"js(// Times in the reader's own time zone, and the class grid kept live while the page is open.
(function () {
  'use strict';
  function localTimes(root) {
    root.querySelectorAll('time[datetime]').forEach(function (t) {
      var when = new Date(t.getAttribute('datetime'));
      if (isNaN(when)) return;
      t.title = t.getAttribute('datetime');
      t.textContent = when.toLocaleString([], {dateStyle: 'medium', timeStyle: 'short'});
    });
  }
  localTimes(document);
  var grid = document.querySelector('[data-live]');
  if (!grid || !window.EventSource) return;
  var status = document.getElementById('live-status');
  var source = new EventSource(grid.getAttribute('data-live'));
  function say(text) { if (status) status.textContent = text; }
  source.onopen = function () { say('Live: changes appear as they happen.'); };
  source.onerror = function () { say('Live updates paused; reconnecting...'); };
  function replace(message) {
    var old = document.getElementById(message.id);
    if (old) {
      old.outerHTML = message.html;
    } else if (message.into) {
      var parent = document.getElementById(message.into);
      if (parent) parent.insertAdjacentHTML('beforeend', message.html);
    }
    var now = document.getElementById(message.id);
    if (now) localTimes(now);
  }
  source.addEventListener('row', function (e) { replace(JSON.parse(e.data)); });
  source.addEventListener('remove', function (e) {
    var old = document.getElementById(JSON.parse(e.data).id);
    if (old) old.remove();
  });
  source.addEventListener('reload', function () { source.close(); location.reload(); });
  source.addEventListener('end', function () { source.close(); say('Signed out.'); });
})();
)js";
}

}  // namespace server

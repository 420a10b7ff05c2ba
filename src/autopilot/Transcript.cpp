#include "autopilot/Transcript.h"

#include "platform/core/Engine.h"

#include <cstdio>
#include <set>
#include <string_view>
#include <unordered_map>

#include "accounts/GoogleClassroom.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace {

// The rich-text tags a text may carry ("<size=11>", "</size>", "<i>", "<color=#fff>"): the
// student sees their effect, never the tags.
bool IsRichTextTag(std::string_view tag) {
  if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
  const std::string_view name = tag.substr(0, tag.find('='));
  for (const char* known : {"b", "i", "u", "s", "size", "color", "material", "quad"})
    if (name == known) return true;
  return false;
}

std::string AsSeen(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string::npos &&
          IsRichTextTag(std::string_view(text).substr(i + 1, close - i - 1))) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string OneLine(const std::string& shown) {
  std::string text = AsSeen(shown);
  for (char& c : text)
    if (c == '\n') c = '|';
  while (!text.empty() && (text.back() == ' ' || text.back() == '|')) text.pop_back();
  return text;
}

// Clocks tick every second; they are shown every quarter minute instead.
bool IsClock(const platform::SceneObject& o) {
  for (const platform::SceneObject* p = &o; p; p = p->parent())
    if (p->name() == "GameTrackingCanvas") return true;
  return false;
}

// A switched-off canvas draws none of its texts.
void Walk(platform::SceneObject& o, std::vector<platform::Text*>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* canvas = o.GetComponent<platform::Canvas>(); canvas && !canvas->enabled()) return;
  for (auto* t : o.GetComponents<platform::Text>()) out.push_back(t);
  for (const auto& c : o.children()) Walk(*c, out);
}

}  // namespace

void Transcript::Say(const std::string& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%7.2f] ", platform::Time::time());
  lines_.push_back(line);
  if (sink_) sink_(stamp + line);
}

// Walks the loaded scenes for the texts a student could see, only when the scenes have changed
// shape since the last walk; between walks, reading the texts found costs no path or search.
void Transcript::Rewatch() {
  std::vector<platform::Text*> texts;
  for (platform::Scene* s : platform::SceneManager::LoadedScenes())
    for (platform::SceneObject* root : s->GetRootGameObjects()) Walk(*root, texts);
  std::vector<Watched> old = std::move(watched_);
  watched_.clear();
  std::unordered_map<const platform::Text*, Watched*> before;
  for (Watched& w : old)
    if (const platform::Text* t = w.text.get()) before.emplace(t, &w);
  std::set<std::string> present;
  // Copies of one template share a path (the selector's entries): each is told apart by its
  // place among them, or they would take turns being "new".
  std::map<std::string, int> sharing;
  for (platform::Text* t : texts) {
    std::string path = t->gameObject().Path();
    if (const int earlier = sharing[path]++; earlier > 0) path += "#" + std::to_string(earlier);
    present.insert(path);
    Watched w{t,
              &seen_[path],
              IsClock(t->gameObject()),
              platform::CanvasGroup::Above(t->gameObject()),
              {},
              {}};
    // The same words read again need not be made readable again.
    if (auto it = before.find(t); it != before.end() && it->second->raw == t->text) {
      w.raw = std::move(it->second->raw);
      w.line = std::move(it->second->line);
    } else {
      w.raw = t->text;
      w.line = OneLine(t->text);
    }
    watched_.push_back(std::move(w));
  }
  // Texts of hidden or unloaded objects are seen again as new when they come back.
  for (auto it = seen_.begin(); it != seen_.end();)
    it = present.count(it->first) ? std::next(it) : seen_.erase(it);
  shape_ = platform::SceneObject::shapeVersion();
  watching_ = true;
}

void Transcript::PostLateUpdate() {
  // Texts settle within a frame or two; looking every few frames keeps the run fast.
  if (++frame_ % 3 != 0) return;
  bool gone = false;
  for (const Watched& w : watched_) gone = gone || !w.text;
  if (!watching_ || gone || shape_ != platform::SceneObject::shapeVersion()) Rewatch();
  for (Watched& w : watched_) {
    platform::Text* t = w.text.get();
    Seen& seen = *w.seen;
    const bool shown = t->enabled() && !t->text.empty() && w.groups.EffectiveAlpha() > 0.01f;
    if (t->text != w.raw) {
      w.raw = t->text;
      w.line = OneLine(t->text);
    }
    const std::string& text = w.line;
    const bool changed = text != seen.text || (shown && !seen.shown);
    seen.shown = shown;
    if (!changed) continue;
    if (shown && w.clock && platform::Time::time() - seen.printedAt < 15) continue;
    seen.text = text;
    if (!shown) continue;
    seen.printedAt = platform::Time::time();
    Say(t->gameObject().name() + ": " + text);
  }
}

ReportingTransport::ReportingTransport(std::unique_ptr<platform::HttpTransport> inner,
                                       std::function<void(const std::string&)> say)
    : inner_(std::move(inner)), say_(std::move(say)) {}

namespace {

std::string PathOf(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  std::string path = slash == std::string::npos ? url : url.substr(slash);
  if (path.rfind("/api/", 0) == 0) path = path.substr(4);
  return path;
}

// The fields that tell a teacher what happened; ids and times are left out of the line.
bool Telling(const std::string& name) {
  static const std::set<std::string> plain{"courseId", "uuid",   "diveId", "eventTime", "startTime",
                                           "endTime",  "userId", "check",  "data"};
  return !plain.count(name);
}

std::string Describe(const platform::WebRequest& r) {
  std::string d = r.method() + " " + PathOf(r.url());
  std::string fields;
  auto add = [&](const std::string& k, const std::string& v) {
    if (!Telling(k)) return;
    fields += (fields.empty() ? "" : ", ") + k + "=" + v;
  };
  for (const auto& f : r.form()) add(f.name, f.value);
  if (r.bodyKind() == platform::WebRequest::BodyKind::Raw) {
    const std::string& b = r.body();
    size_t start = 0;
    while (start <= b.size()) {
      const size_t amp = b.find('&', start);
      const std::string pair =
          b.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      const size_t eq = pair.find('=');
      if (eq != std::string::npos) add(pair.substr(0, eq), pair.substr(eq + 1));
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
  }
  return fields.empty() ? d : d + " (" + fields + ")";
}

// Which service a request goes to, as the line names it. Google's requests carry codes and
// tokens: their lines give the path alone.
enum class Service { Accounts, Google, Dashboard };

Service ServiceOf(const platform::WebRequest& r) {
  if (GoogleClassroom::IsGoogleAddress(r.url())) return Service::Google;
  return PathOf(r.url()) == "/quick_class" ? Service::Accounts : Service::Dashboard;
}

const char* Prefix(Service s, bool failed) {
  switch (s) {
    case Service::Accounts:
      return failed ? "accounts  !! " : "accounts  <- ";
    case Service::Google:
      return failed ? "google    !! " : "google    <- ";
    default:
      return failed ? "dashboard !! " : "dashboard <- ";
  }
}

std::string PathAlone(const std::string& url) {
  const std::string path = PathOf(url);
  return path.substr(0, path.find('?'));
}

}  // namespace

void ReportingTransport::Start(std::shared_ptr<platform::WebRequest> request) {
  ++sent_;
  const Service service = ServiceOf(*request);
  leaving_.push_back(Prefix(service, false) +
                     (service == Service::Google
                          ? request->method() + " " + PathAlone(request->url())
                          : Describe(*request)));
  watching_.push_back(request);
  inner_->Start(std::move(request));
  if (!platform::Engine::Exists() || !platform::Engine::Current().inFrame()) Dispatch();
}

// Said as the requests leave, at the end of the frame that made them (when a report is also
// safe in its journal).
void ReportingTransport::Dispatch() {
  for (const std::string& line : leaving_)
    if (say_) say_(line);
  leaving_.clear();
  inner_->Dispatch();
}

void ReportingTransport::DeliverFinished() {
  inner_->DeliverFinished();
  for (auto it = watching_.begin(); it != watching_.end();) {
    const auto& r = **it;
    if (!r.isDone()) {
      ++it;
      continue;
    }
    if (!r.Succeeded()) {
      ++failures_;
      const Service service = ServiceOf(r);
      if (say_)
        say_(Prefix(service, true) +
             (service == Service::Google ? PathAlone(r.url()) : PathOf(r.url())) + " failed: " +
             (r.isNetworkError() ? r.error() : "status " + std::to_string(r.responseCode())));
    }
    it = watching_.erase(it);
  }
}

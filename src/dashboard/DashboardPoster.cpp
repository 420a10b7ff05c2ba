#include "dashboard/DashboardPoster.h"

#include <exception>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/net/SendWebRequest.h"
#include "platform/storage/Prefs.h"
#include "session/GamePlayerInfo.h"
#include "session/WebPageHost.h"

using platform::FormField;
using platform::Log;
using platform::Routine;
using platform::WebRequest;

REEFSCOPE_COMPONENT(DashboardPoster);

namespace {

constexpr const char* kBacklogPath = "/backlogPoster";
constexpr const char* kUpdateContentType = "application/x-www-form-urlencoded";

std::string Now() {
  return std::to_string(platform::Clock::UtcTicks());
}

// A value of the update body goes out as it is, except what would split the form apart or cut
// it short: "&" and "=" (a field of its own), "+" (read back as a blank), "%" (read back as an
// escape), "#" (the end of the form) and control characters are percent-encoded.
std::string FormValue(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool splits =
        c == '&' || c == '=' || c == '+' || c == '%' || c == '#' || c < 0x20 || c == 0x7F;
    if (splits) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

// A callback that fails must not cut the request routine short (the re-send still follows).
void Notify(const DashboardPoster::ProgressCallback& callback, const std::string& text) {
  if (!callback) return;
  try {
    callback(text);
  } catch (const std::exception& e) {
    Log::Error(std::string("*** ERROR: Dashboard callback failed: ") + e.what() + " ***");
  } catch (...) {
    Log::Error("*** ERROR: Dashboard callback failed. ***");
  }
}

// Holds the "re-send in flight" flag for exactly as long as the re-send routine lives, also
// when the routine dies with its object before the answer came.
class BacklogFlight {
 public:
  explicit BacklogFlight(bool& flag) : flag_(&flag) { *flag_ = true; }
  ~BacklogFlight() { End(); }
  BacklogFlight(const BacklogFlight&) = delete;
  BacklogFlight& operator=(const BacklogFlight&) = delete;
  void End() {
    if (flag_) *flag_ = false;
    flag_ = nullptr;
  }

 private:
  bool* flag_;
};

}  // namespace

const bool DashboardPoster::resetHookAdded =
    platform::Engine::AddResetHook(&DashboardPoster::ResetStatics);

void DashboardPoster::ResetStatics() {
  DEBUG_API_CALLS = false;
  baseUri = platform::Config::Get("dashboard.productionBase");
  failedToSubmit = false;
  backlogInFlight = false;
  backlogWanted = false;
  _instance.reset();
  awaitingAnswer.reset();  // a new run opens the journal afresh and takes over what is left
}

void DashboardPoster::Debug_Log(const std::string& text) {
  if (DEBUG_API_CALLS) Log::Info(text);
}

void DashboardPoster::Debug_LogWarning(const std::string& text) {
  if (DEBUG_API_CALLS) Log::Warning(text);
}

// ---- The client ----

DashboardPoster& DashboardPoster::instance() {
  if (DashboardPoster* existing = _instance.get()) return *existing;
  if (DashboardPoster* found = platform::FindObjectOfType<DashboardPoster>()) {
    _instance = found;
    return *found;
  }
  auto& obj = platform::SceneObject::Create("Dashboard");
  auto& client = obj.AddComponent<DashboardPoster>();
  platform::SceneObject::DontDestroyOnLoad(obj);
  _instance = &client;
  const auto running = platform::Application::platform();
  Log::Info("DashboardPoster running on " + platform::Application::PlatformName(running));
  if (running == platform::RuntimePlatform::WebGLPlayer) ChooseWebBase();
  return client;
}

void DashboardPoster::ChooseWebBase() {
  static const PageHostRoutes kRoutes = {
      {{{"dashboard.localTestBase", "Running on LOCALHOST in WebGL... Let's send stuff to there!"},
        {"dashboard.developmentBase", "Running on DEV in WebGL... Let's send stuff to there!"},
        {"dashboard.productionBase", "Running on PROD in WebGL... Let's send stuff to there!"}}},
      "Running on an unknown server... DashboardPoster.baseUri is going to be invalid!"};
  // No address at all for an unknown host: reports are cached, never sent to a service we
  // cannot name.
  baseUri = ChooseWebAddress(kRoutes);
}

DashboardPoster* DashboardPoster::Client() {
  if (!platform::Engine::Exists()) {
    Log::Error("*** ERROR: Dashboard report made with no engine running. ***");
    return nullptr;
  }
  StartUp();
  return &instance();
}

// ---- What earlier runs left ----

void DashboardPoster::StartUp() {
  if (awaitingAnswer) return;
  awaitingAnswer = std::make_unique<platform::RecordJournal>(AWAITING_ANSWER_FILE);
  // A damaged entry would make the whole backlog refused for ever, and every later report with
  // it: set aside once, it holds back nothing.
  FailedPostCache::SetAsideDamagedEntries();
  RecoverFilesKeptAside();
  MoveAwaitingIntoCache();
}

namespace {

// The cache's entries, to leave out what it holds already.
std::unordered_set<std::string> CachedEntries() {
  std::unordered_set<std::string> entries;
  const std::string text = FailedPostCache::Text();
  for (const std::string_view piece : FailedPostCache::Split(text)) entries.emplace(piece);
  return entries;
}

}  // namespace

// A preference file that could not be read whole was kept aside; the cache it held (by an
// earlier version of the game, the whole cache) comes back, entries the cache has already
// left out, damaged ones set aside.
void DashboardPoster::RecoverFilesKeptAside() {
  const auto files = platform::Prefs::FilesKeptAside();
  if (files.empty()) return;
  auto cached = CachedEntries();
  for (const auto& file : files) {
    const auto texts = platform::Prefs::ReadTextsKeptAside(file);
    size_t recovered = 0;
    if (const auto it = texts.find(FailedPostCache::PREF_NAME); it != texts.end()) {
      for (const std::string_view piece : FailedPostCache::Split(it->second)) {
        if (!FailedPostCache::IsEntry(piece)) {
          FailedPostCache::SetAside(piece);
        } else if (cached.emplace(piece).second) {
          if (!FailedPostCache::Append(std::string(piece))) return;  // full: try again next run
          ++recovered;
        }
      }
    }
    Log::Info("Recovered " + std::to_string(recovered) + " failed posts from " + file.string());
    platform::Prefs::WhenDurable([file] { platform::Prefs::MarkRecovered(file); });
  }
}

// What an earlier run sent and never heard back about goes out with the backlog; each stays in
// the journal until the cache holding it is on disk.
void DashboardPoster::MoveAwaitingIntoCache() {
  const auto opened = awaitingAnswer->Open();
  for (const std::string& line : opened.damaged) FailedPostCache::SetAside(line);
  if (opened.open.empty()) return;
  auto cached = CachedEntries();
  size_t moved = 0;
  for (const auto& record : opened.open) {
    if (!FailedPostCache::IsEntry(record.text)) {
      FailedPostCache::SetAside(record.text);
    } else if (cached.emplace(record.text).second && !FailedPostCache::Append(record.text)) {
      continue;  // the cache is full: it stays in the journal for a later run
    } else {
      ++moved;
    }
    awaitingAnswer->DoneWhenPrefsDurable(record.id);
  }
  Log::Info("*** " + std::to_string(moved) +
            " dashboard reports of an earlier run were never answered; they go out with the "
            "failed posts. ***");
}

void DashboardPoster::Run(DashboardPoster& client, Routine routine) {
  if (!client.StartCoroutine(std::move(routine)))
    Log::Error("*** ERROR: The dashboard client's object is hidden; a request was not sent. ***");
}

// ---- Reports ----

std::vector<FormField> DashboardPoster::GenerateStandardTagFormData(const std::string& code,
                                                                    const std::string& location) {
  auto& player = GamePlayerInfo::Instance();
  return {{"sceneId", code},           {"courseId", player.CourseId()}, {"uuid", player.UUID()},
          {"diveId", player.DiveId()}, {"location", location},          {"eventTime", Now()}};
}

std::string DashboardPoster::SessionBody(const std::string& sceneId, const char* timeName) {
  auto& player = GamePlayerInfo::Instance();
  return "sceneId=" + FormValue(sceneId) + "&uuid=" + FormValue(player.UUID()) +
         "&courseId=" + FormValue(player.CourseId()) + "&diveId=" + FormValue(player.DiveId()) +
         "&" + timeName + "=" + Now();
}

void DashboardPoster::FindUserProgress(const std::string& check, ProgressCallback method) {
  DashboardPoster* client = Client();
  if (!client) return;
  auto& player = GamePlayerInfo::Instance();
  if (player.UserId().empty() || player.CourseId().empty()) return;
  std::vector<FormField> form = {{"userId", player.UserId()}, {"courseId", player.CourseId()}};
  if (!check.empty()) form.push_back({"check", check});
  auto relay = [method = std::move(method)](const std::string& answer) {
    Notify(method, answer == "error" ? std::string() : answer);
  };
  Run(*client, PostRequest("/findUserProgress", std::move(form), 0, std::move(relay)));
}

void DashboardPoster::Report(const std::function<Outgoing()>& make) {
  DashboardPoster* client = Client();
  if (!client || !GamePlayerInfo::IsSet()) return;
  Outgoing out = make();
  // Kept before it goes out: from here on no crash or quit can lose it.
  const uint64_t journaled = awaitingAnswer->Add(out.update ? UpdateEntry(out.path, out.body)
                                                            : FormEntry(out.path, out.form));
  Run(*client, out.update
                   ? PutRequest(std::move(out.path), std::move(out.body), journaled)
                   : PostRequest(std::move(out.path), std::move(out.form), journaled, nullptr));
}

void DashboardPoster::ReportEvent(const char* path, const char* sceneId,
                                  const std::string& location, std::vector<FormField> extraFields) {
  Report([&] {
    auto form = GenerateStandardTagFormData(sceneId, location);
    form.insert(form.end(), std::make_move_iterator(extraFields.begin()),
                std::make_move_iterator(extraFields.end()));
    return Outgoing{path, std::move(form), {}, false};
  });
}

void DashboardPoster::InitDive(const std::string& sceneId) {
  Report([&] {
    auto& player = GamePlayerInfo::Instance();
    return Outgoing{"/vrStartDive",
                    {{"sceneId", sceneId},
                     {"uuid", player.UUID()},
                     {"courseId", player.CourseId()},
                     {"diveId", player.DiveId()},
                     {"startTime", Now()}},
                    {},
                    false};
  });
}

void DashboardPoster::StartDive(const std::string& sceneId) {
  Report([&] { return Outgoing{"/vrStartDive", {}, SessionBody(sceneId, "startTime"), true}; });
}

void DashboardPoster::EndDive(const std::string& sceneId) {
  Report([&] { return Outgoing{"/vrEndDive", {}, SessionBody(sceneId, "endTime"), true}; });
}

void DashboardPoster::SceneCompleted(const std::string& sceneId) {
  Report([&] {
    return Outgoing{"/vrPointComplete",
                    {{"uuid", GamePlayerInfo::Instance().UUID()}, {"sceneId", sceneId}},
                    {},
                    false};
  });
}

void DashboardPoster::ViewedHuntAnimation(const std::string& location, int whichAnimation,
                                          const std::string& timeWatched) {
  ReportEvent("/viewedAnimation", "vrhunt", location,
              {{"whichAnimation", std::to_string(whichAnimation)}, {"timeWatched", timeWatched}});
}

void DashboardPoster::TaggedOrganism(const std::string& location, int pyramidLocation,
                                     const std::string& creature) {
  ReportEvent("/taggedOrganism", "vrdive", location,
              {{"pyramidLocation", std::to_string(pyramidLocation)}, {"creatureName", creature}});
}

void DashboardPoster::ViewedBoatEquipment(const std::string& location,
                                          const std::string& equipment) {
  ReportEvent("/viewedBoatEquipment", "vrboat", location, {{"equipment", equipment}});
}

void DashboardPoster::ViewedObservation(const std::string& location, const std::string& site,
                                        const std::string& observation) {
  ReportEvent("/viewedObservation", "vrsites", location,
              {{"site", site}, {"observation", observation}});
}

// ---- Request routines ----

Routine DashboardPoster::PostRequest(std::string url, std::vector<FormField> formData,
                                     uint64_t journaled, ProgressCallback callback) {
  if (DEBUG_API_CALLS) Debug_Log("POST " + baseUri + url);
  std::shared_ptr<WebRequest> request;
  if (baseUri.empty()) {
    co_await platform::NextFrame{};  // fail as a network failure would: later, not inside the call
  } else {
    request = WebRequest::Post(baseUri + url, std::move(formData));
    // Nobody waits for a report's answer; the progress is waited for.
    if (!callback) request->SetFireAndForget();
    platform::SendWebRequest send{request};
    co_await send;
  }
  if (!request || request->isNetworkError()) {
    Log::Warning("*** Dashboard POST " + url + " failed: " +
                 (request ? request->error() : std::string("no dashboard address")) + " ***");
    Answered(journaled, false);
    Notify(callback, "POST network error");
  } else if (!request->Succeeded()) {
    Log::Warning("*** Dashboard POST " + url + " answered " +
                 std::to_string(request->responseCode()) + " ***");
    Answered(journaled, false);
    Notify(callback, "POST error: " + request->text());
  } else {
    if (DEBUG_API_CALLS) Debug_Log("POST " + url + " answered: " + request->text());
    Answered(journaled, true);
    Notify(callback, request->text());
    if (failedToSubmit) SubmitCacheOfFailedPosts();
  }
}

Routine DashboardPoster::PutRequest(std::string url, std::string data, uint64_t journaled) {
  if (DEBUG_API_CALLS) Debug_Log("PUT " + baseUri + url + " " + data);
  std::shared_ptr<WebRequest> request;
  if (baseUri.empty()) {
    co_await platform::NextFrame{};
  } else {
    request = WebRequest::Put(baseUri + url, std::move(data));
    request->SetRequestHeader("Content-Type", kUpdateContentType);
    request->SetFireAndForget();
    platform::SendWebRequest send{request};
    co_await send;
  }
  if (!request || !request->Succeeded()) {
    std::string why = "no dashboard address";
    if (request) {
      why = request->isNetworkError() ? request->error()
                                      : "answered " + std::to_string(request->responseCode());
    }
    Log::Warning("*** Dashboard PUT " + url + " failed: " + why + " ***");
    Answered(journaled, false);
  } else {
    Answered(journaled, true);
    if (failedToSubmit) SubmitCacheOfFailedPosts();
  }
}

void DashboardPoster::Answered(uint64_t journaled, bool succeeded) {
  if (journaled == 0 || !awaitingAnswer) return;  // the progress request is never cached
  if (succeeded) {
    awaitingAnswer->Done(journaled);
    return;
  }
  const std::string* entry = awaitingAnswer->Text(journaled);
  if (!entry) return;
  if (!FailedPostCache::Append(*entry)) return;  // full: it waits in the journal for a later run
  failedToSubmit = true;
  // Closed only once the cache holding it is on disk: a power cut loses it from neither.
  awaitingAnswer->DoneWhenPrefsDurable(journaled);
}

// ---- The failed-post cache ----

std::string DashboardPoster::FormEntry(const std::string& url,
                                       const std::vector<FormField>& formData) {
  return FailedPostCache::FormEntry(url, formData);
}

std::string DashboardPoster::UpdateEntry(const std::string& url, const std::string& data) {
  return FailedPostCache::UpdateEntry(url, data);
}

void DashboardPoster::CacheFailedDashboardPost(const std::string& url,
                                               const std::vector<FormField>& formData) {
  AddFailedDashboardPost(FormEntry(url, formData));
  failedToSubmit = true;
}

void DashboardPoster::CacheFailedDashboardPost(const std::string& url, const std::string& data) {
  AddFailedDashboardPost(UpdateEntry(url, data));
  failedToSubmit = true;
}

void DashboardPoster::AddFailedDashboardPost(const std::string& failedPost) {
  FailedPostCache::Append(failedPost);
}

bool DashboardPoster::IsThereStoredFailedPosts() {
  StartUp();
  return FailedPostCache::HasEntries();
}

size_t DashboardPoster::ReportsAwaitingAnswer() {
  return awaitingAnswer ? awaitingAnswer->OpenCount() : 0;
}

bool DashboardPoster::IsThereFailedPosts() {
  return failedToSubmit;
}

void DashboardPoster::SubmitCacheOfFailedPosts() {
  DashboardPoster* client = Client();
  if (!client) return;
  // The cache in flight would go out twice; one more re-send follows this one instead.
  if (backlogInFlight) {
    backlogWanted = true;
    if (DEBUG_API_CALLS)
      Debug_LogWarning("Re-send of failed posts already in flight; one more follows it");
    return;
  }
  Run(*client, SubmitBacklog());
}

Routine DashboardPoster::SubmitBacklog() {
  if (!FailedPostCache::Exists()) co_return;
  BacklogFlight flight(backlogInFlight);
  backlogWanted = false;
  const std::string sent = FailedPostCache::Text();
  if (DEBUG_API_CALLS) Debug_Log("POST " + baseUri + kBacklogPath + " " + sent);
  if (baseUri.empty()) {
    co_await platform::NextFrame{};
    Log::Warning("*** Failed posts kept: there is no dashboard address. ***");
    co_return;
  }
  auto request = WebRequest::Post(baseUri + kBacklogPath, {{"data", "{\"data\":[" + sent + "]}"}});
  request->SetFireAndForget();  // the cached reports keep their place among the new ones
  platform::SendWebRequest send{request};
  co_await send;
  if (!request->Succeeded()) {
    Log::Warning("*** Re-send of failed posts failed (" + std::to_string(request->responseCode()) +
                 " " + request->error() + "); they are kept. ***");
    co_return;  // the cache and failedToSubmit stay as they were
  }
  // What failed while this was in flight is still undelivered, so the flag stays up for it.
  failedToSubmit = !FailedPostCache::RemoveSent(sent);
  flight.End();
  if (backlogWanted && IsThereStoredFailedPosts()) SubmitCacheOfFailedPosts();
}

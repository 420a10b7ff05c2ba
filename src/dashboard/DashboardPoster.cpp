#include "dashboard/DashboardPoster.h"

#include <exception>
#include <iterator>
#include <memory>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/net/SendWebRequest.h"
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
  return &instance();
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
  Run(*client, PostRequest("/findUserProgress", std::move(form), false, std::move(relay)));
}

void DashboardPoster::Report(const std::function<Routine()>& request) {
  DashboardPoster* client = Client();
  if (!client || !GamePlayerInfo::IsSet()) return;
  Run(*client, request());
}

void DashboardPoster::ReportEvent(const char* path, const char* sceneId,
                                  const std::string& location, std::vector<FormField> extraFields) {
  Report([&] {
    auto form = GenerateStandardTagFormData(sceneId, location);
    form.insert(form.end(), std::make_move_iterator(extraFields.begin()),
                std::make_move_iterator(extraFields.end()));
    return PostRequest(path, std::move(form), true, nullptr);
  });
}

void DashboardPoster::InitDive(const std::string& sceneId) {
  Report([&] {
    auto& player = GamePlayerInfo::Instance();
    return PostRequest("/vrStartDive",
                       {{"sceneId", sceneId},
                        {"uuid", player.UUID()},
                        {"courseId", player.CourseId()},
                        {"diveId", player.DiveId()},
                        {"startTime", Now()}},
                       true, nullptr);
  });
}

void DashboardPoster::StartDive(const std::string& sceneId) {
  Report([&] { return PutRequest("/vrStartDive", SessionBody(sceneId, "startTime")); });
}

void DashboardPoster::EndDive(const std::string& sceneId) {
  Report([&] { return PutRequest("/vrEndDive", SessionBody(sceneId, "endTime")); });
}

void DashboardPoster::SceneCompleted(const std::string& sceneId) {
  Report([&] {
    return PostRequest("/vrPointComplete",
                       {{"uuid", GamePlayerInfo::Instance().UUID()}, {"sceneId", sceneId}}, true,
                       nullptr);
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
                                     bool cacheFailedAttempts, ProgressCallback callback) {
  Debug_Log("POST " + baseUri + url);
  std::shared_ptr<WebRequest> request;
  if (baseUri.empty()) {
    co_await platform::NextFrame{};  // fail as a network failure would: later, not inside the call
  } else {
    request = WebRequest::Post(baseUri + url, formData);
    platform::SendWebRequest send{request};
    co_await send;
  }
  if (!request || request->isNetworkError()) {
    Log::Warning("*** Dashboard POST " + url + " failed: " +
                 (request ? request->error() : std::string("no dashboard address")) + " ***");
    if (cacheFailedAttempts) CacheFailedDashboardPost(url, formData);
    Notify(callback, "POST network error");
  } else if (!request->Succeeded()) {
    Log::Warning("*** Dashboard POST " + url + " answered " +
                 std::to_string(request->responseCode()) + " ***");
    if (cacheFailedAttempts) CacheFailedDashboardPost(url, formData);
    Notify(callback, "POST error: " + request->text());
  } else {
    Debug_Log("POST " + url + " answered: " + request->text());
    Notify(callback, request->text());
    if (failedToSubmit) SubmitCacheOfFailedPosts();
  }
}

Routine DashboardPoster::PutRequest(std::string url, std::string data) {
  Debug_Log("PUT " + baseUri + url + " " + data);
  std::shared_ptr<WebRequest> request;
  if (baseUri.empty()) {
    co_await platform::NextFrame{};
  } else {
    request = WebRequest::Put(baseUri + url, data);
    request->SetRequestHeader("Content-Type", kUpdateContentType);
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
    CacheFailedDashboardPost(url, data);
  } else if (failedToSubmit) {
    SubmitCacheOfFailedPosts();
  }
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
  return FailedPostCache::Exists() && !FailedPostCache::Text().empty();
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
  Debug_Log("POST " + baseUri + kBacklogPath + " " + sent);
  if (baseUri.empty()) {
    co_await platform::NextFrame{};
    Log::Warning("*** Failed posts kept: there is no dashboard address. ***");
    co_return;
  }
  auto request = WebRequest::Post(baseUri + kBacklogPath, {{"data", "{\"data\":[" + sent + "]}"}});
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

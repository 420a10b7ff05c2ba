#include "accounts/GoogleClassroom.h"

#include <memory>

#include "accounts/DeepLinkListener.h"
#include "accounts/GoogleAnswers.h"
#include "accounts/StoredSignIn.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/net/SendWebRequest.h"
#include "platform/net/UrlEscape.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "session/ClassroomIntegration.h"

using platform::EncryptedPrefs;
using platform::EscapeURL;
using platform::Json;
using platform::MemberText;

REEFSCOPE_COMPONENT(GoogleClassroom);
REEFSCOPE_HANDLER(GoogleClassroom, LogInWithGoogle);
REEFSCOPE_HANDLER(GoogleClassroom, LogOutOfGoogleClassroom);

namespace {

// The five tokens of an exchange, each stored under its own name.
constexpr const char* kTokenKeys[] = {"access_token", "token_type", "expires_in", "refresh_token",
                                      "id_token"};
constexpr const char* kBaseSettings[] = {"google.accountsBase", "google.apisBase",
                                         "google.classroomBase"};
// Google pages every listing; a listing that never ends is a broken answer, not a class.
constexpr int kMostPages = 1000;

platform::Ref<GoogleClassroom> cachedInstance;
[[maybe_unused]] const bool kInstanceReset =
    platform::Engine::AddResetHook([] { cachedInstance.reset(); });

std::optional<std::string>* TokenField(GoogleClassroomUserData& user, std::string_view key) {
  if (key == "access_token") return &user.access_token;
  if (key == "token_type") return &user.token_type;
  if (key == "expires_in") return &user.expires_in;
  if (key == "refresh_token") return &user.refresh_token;
  return &user.id_token;
}

// The value of `name` in an address: the text after "name=" up to the next "&" or the end.
std::string StateOf(const std::string& address) {
  const size_t at = address.find("state=");
  if (at == std::string::npos) return {};
  const size_t from = at + 6;
  const size_t amp = address.find('&', from);
  return address.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
}

}  // namespace

GoogleClassroom* GoogleClassroom::instance() {
  if (GoogleClassroom* kept = cachedInstance.get()) return kept;
  GoogleClassroom* found = platform::FindObjectOfType<GoogleClassroom>(true);
  cachedInstance = found;
  return found;
}

bool GoogleClassroom::IsGoogleAddress(std::string_view url) {
  for (const char* setting : kBaseSettings) {
    const std::string base = platform::Config::Get(setting);
    if (!base.empty() && url.substr(0, base.size()) == base) return true;
  }
  return false;
}

void GoogleClassroom::Awake() {
  SCOPE = platform::Config::Get("google.scope", DEFAULT_SCOPE);
  IOS_CLIENT_ID = platform::Config::Get("google.clientId");
  IOS_REDIRECT_URI = platform::Config::Get("google.redirectUri");
}

void GoogleClassroom::Start() {
  if (DeepLinkListener* listener = platform::FindObjectOfType<DeepLinkListener>(true)) {
    deepLinkListener = listener;
    // Guarded: the listener may outlive this client by a frame when the menu scene goes.
    const platform::Ref<GoogleClassroom> self(this);
    listener->onOauth2CallbackUrl.Subscribe(
        [self](const std::string& url) {
          if (self) self->RespondToDeepLink(url);
        },
        this);
    subscribedTo_ = listener;
  }
  // A code exchanged before this Start (pasted at once) stays the user's.
  if (!exchanged) user = GoogleClassroomUserData{};
  EncryptedPrefs::SetKey(ClassroomIntegration::Key());
  // A stored class-code sign-in belongs to the class-code client.
  const std::string storedCode = StoredSignIn::CodeOf(StoredSignIn::GOOGLE);
  if (storedCode.empty()) return;
  user.code = storedCode;
  if (EncryptedPrefs::GetString("token_type").empty()) {
    ReceivedCode(storedCode);
    return;
  }
  for (const char* key : kTokenKeys) *TokenField(user, key) = EncryptedPrefs::GetString(key);
  StartCoroutine(GetCurrentLoggedInUserInfo());
}

void GoogleClassroom::OnDestroy() {
  if (DeepLinkListener* listener = subscribedTo_.get())
    listener->onOauth2CallbackUrl.UnsubscribeOwner(this);
}

void GoogleClassroom::LogInWithGoogle() {
  pendingState = google_answers::NewState();
  if (IOS_CLIENT_ID.empty())
    platform::Log::Warning(
        "*** WARNING: No OAuth client id is set (google.clientId): Google will refuse the "
        "sign-in. ***");
  const std::string address =
      platform::Config::Get("google.accountsBase") + "/o/oauth2/v2/auth?scope=" + EscapeURL(SCOPE) +
      "&response_type=code&state=" + pendingState + "&redirect_uri=" + EscapeURL(IOS_REDIRECT_URI) +
      "&client_id=" + IOS_CLIENT_ID;
  platform::Application::OpenURL(address);
}

void GoogleClassroom::RespondToDeepLink(const std::string& url) {
  // Only the redirect of the sign-in page this game opened last is taken, and only once: the
  // same address comes again after every pause.
  if (pendingState.empty() || StateOf(url) != pendingState) return;
  pendingState.clear();
  const size_t at = url.find("code=");
  if (at == std::string::npos || at == 0) return;
  std::string code = url.substr(at + 5);
  if (const size_t amp = code.find('&'); amp != std::string::npos && amp > 0)
    code = code.substr(0, amp);
  StartCoroutine(GoogleClassroomVerifyCode(code));
}

void GoogleClassroom::ReceivedCode(const std::string& accessCode) {
  GoogleClassroom* client = instance();
  if (!client) client = this;
  client->gameObject().SetActive(true);
  if (!client->StartCoroutine(client->GoogleClassroomVerifyCode(accessCode)))
    platform::Log::Warning(
        "*** WARNING: The Google code could not be exchanged: the Google client's object is "
        "hidden by its parent. ***");
}

platform::Routine GoogleClassroom::GoogleClassroomVerifyCode(std::string code) {
  exchanged = true;
  user.code = code;
  StoredSignIn::Remember(code, StoredSignIn::GOOGLE);

  // No client secret: an installed game cannot keep one.
  auto request = platform::WebRequest::PostRaw(
      platform::Config::Get("google.apisBase") + "/oauth2/v4/token",
      "code=" + EscapeURL(code) + "&client_id=" + IOS_CLIENT_ID +
          "&redirect_uri=" + EscapeURL(IOS_REDIRECT_URI) + "&grant_type=authorization_code",
      "application/x-www-form-urlencoded");
  const uint64_t signIn = signInGeneration;
  platform::SendWebRequest send{request};
  co_await send;
  if (signIn != signInGeneration) co_return;  // signed out meanwhile: the answer is old news

  const std::optional<Json> answer = platform::ParseJson(request->text());
  const long status = request->responseCode();
  if (status == 400 || status == 401) {
    if (!answer || !google_answers::Carries(*answer, "error")) co_return;
    const std::string error = MemberText(*answer, "error");
    if (error == "invalid_grant" && MemberText(*answer, "error_description") == "invalid code") {
      ClearUserData();
      onGoogleClassroomUserLoggedOut.Raise();
    } else {
      onGoogleClassroomUserLoginError.Raise(error);
    }
    co_return;
  }
  if (!request->Succeeded() || !answer || !google_answers::Carries(*answer, "access_token"))
    co_return;
  TakeTokens(*answer);
  co_await GetCurrentLoggedInUserInfo();
}

void GoogleClassroom::TakeTokens(const Json& answer) {
  EncryptedPrefs::SetKey(ClassroomIntegration::Key());
  for (const char* key : kTokenKeys) {
    const std::string value = MemberText(answer, key);
    *TokenField(user, key) = value;
    EncryptedPrefs::SetString(key, value);
  }
  platform::Prefs::Save();
}

std::string GoogleClassroom::Authorization() const {
  return user.token_type.value_or("") + " " + user.access_token.value_or("");
}

platform::Routine GoogleClassroom::GetCurrentLoggedInUserInfo() {
  auto request =
      platform::WebRequest::Get(platform::Config::Get("google.apisBase") + "/oauth2/v2/userinfo");
  request->SetRequestHeader("authorization", Authorization());
  const uint64_t signIn = signInGeneration;
  platform::SendWebRequest send{request};
  co_await send;
  if (signIn != signInGeneration) co_return;  // signed out meanwhile: the answer is old news
  // A token that no longer works (it expired since it was stored) ends the sign-in.
  if (!request->Succeeded()) {
    LogOutOfGoogleClassroom();
    co_return;
  }
  const std::optional<Json> answer = platform::ParseJson(request->text());
  if (!answer || !google_answers::Carries(*answer, "id")) co_return;
  google_answers::ReadAccount(*answer, user);
  loggedIn = true;
  onGoogleClassroomUserLoggedIn.Raise();
  co_await GetClassesData();
}

platform::Routine GoogleClassroom::GetClassesData() {
  bool current = false;
  co_await ListCourses(current);
  if (!current) co_return;
  gotClassesData = true;
  gotClassesDataLastTime = platform::Time::time();
  onGoogleClassroomGotClassData.Raise();
}

platform::Routine GoogleClassroom::ReadAllPages(std::string address, const char* key,
                                                std::vector<Json>& items, bool& passed) {
  // Google answers a listing page by page, each naming the next; the pages' entries are kept
  // in the order they came. The listing counts only when every page arrived.
  passed = false;
  items.clear();
  std::string pageToken;
  for (int page = 0; page < kMostPages; ++page) {
    const std::string url =
        pageToken.empty() ? address : address + "?pageToken=" + EscapeURL(pageToken);
    auto request = platform::WebRequest::Get(url);
    request->SetRequestHeader("authorization", Authorization());
    platform::SendWebRequest send{request};
    co_await send;
    if (!request->Succeeded()) co_return;
    const std::optional<Json> answer = platform::ParseJson(request->text());
    if (answer && answer->is_object()) {
      if (const auto list = answer->find(key); list != answer->end() && list->is_array())
        for (const Json& entry : *list)
          if (entry.is_object()) items.push_back(entry);
    }
    const std::string next = answer ? MemberText(*answer, "nextPageToken") : std::string();
    if (next.empty()) {
      passed = true;
      co_return;
    }
    if (next == pageToken) break;  // the same page again: it would never end
    pageToken = next;
  }
  platform::Log::Warning("*** WARNING: A Google Classroom listing never ended; not used. ***");
}

platform::Routine GoogleClassroom::ListCourses(bool& current) {
  const uint64_t signIn = signInGeneration;
  current = false;
  const std::string base = platform::Config::Get("google.classroomBase") + "/v1/courses";
  std::vector<Json> courses;
  bool passed = false;
  co_await ReadAllPages(base, "courses", courses, passed);
  if (signIn != signInGeneration) co_return;  // signed out meanwhile: nothing of it is kept
  current = true;
  if (!passed) co_return;  // the courses held stay as they were

  // The lists are built aside and replace the held ones whole once every roster is in.
  std::vector<GoogleClassroomSection> newSections;
  std::vector<GoogleClassroomStudent> newStudents;
  std::vector<GoogleClassroomTeacher> newTeachers;
  // One request at a time: each course's students, then its teachers, course after course.
  for (const Json& course : courses) {
    GoogleClassroomSection section = google_answers::ReadSection(course);
    // Course ids go into the address as one path segment, whatever they hold.
    const std::string path = base + "/" + EscapeURL(section.id);
    std::vector<Json> roster;
    co_await ReadAllPages(path + "/students", "students", roster, passed);
    if (passed)
      for (const Json& entry : roster) {
        newStudents.push_back(google_answers::ReadStudent(entry));
        section.students->push_back(newStudents.back().id);
      }
    co_await ReadAllPages(path + "/teachers", "teachers", roster, passed);
    if (passed)
      for (const Json& entry : roster) {
        newTeachers.push_back(google_answers::ReadTeacher(entry));
        section.teacher = newTeachers.back().id;
      }
    newSections.push_back(std::move(section));
  }
  current = signIn == signInGeneration;
  if (!current) co_return;
  sections = std::move(newSections);
  students = std::move(newStudents);
  teachers = std::move(newTeachers);
}

void GoogleClassroom::LogOutOfGoogleClassroom() {
  loggedIn = false;
  ClearUserData();
  onGoogleClassroomUserLoggedOut.Raise();
}

void GoogleClassroom::ClearUserData() {
  ++signInGeneration;
  EncryptedPrefs::SetKey(ClassroomIntegration::Key());
  for (const char* key :
       {StoredSignIn::CODE_KEY, StoredSignIn::LOGIN_TYPE_KEY, "token_type", "access_token"})
    EncryptedPrefs::SetString(key, "");
  platform::Prefs::Save();
  user = GoogleClassroomUserData{};
  sections.clear();
  students.clear();
  teachers.clear();
}

#include "accounts/TidemarkAccounts.h"

#include <algorithm>
#include <memory>

#include "accounts/StoredSignIn.h"
#include "platform/base/Collation.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/TextCase.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/net/SendWebRequest.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "session/ClassroomIntegration.h"
#include "session/WebPageHost.h"

using platform::EncryptedPrefs;
using platform::Json;
using platform::Log;

REEFSCOPE_COMPONENT(TidemarkAccounts);

namespace {

platform::Ref<TidemarkAccounts> cachedInstance;
[[maybe_unused]] const bool kInstanceReset =
    platform::Engine::AddResetHook([] { cachedInstance.reset(); });

// Members of "students" or "teachers". Missing, null or empty lists give nobody; an entry that
// is not a member object would only show up as a nameless button, so it is left out.
std::vector<TidemarkUser> ReadMembers(const Json& answer, const char* key, bool repairFirstName) {
  std::vector<TidemarkUser> members;
  const auto list = answer.find(key);
  if (list == answer.end() || !list->is_array()) return members;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    TidemarkUser member;
    member.id = platform::MemberText(entry, "id");
    member.firstName = platform::MemberText(entry, "first_name");
    // Teachers' given names may arrive as UTF-8 read in the platform's own encoding.
    if (repairFirstName)
      member.firstName = TidemarkAccounts::UndoEncodingMistake(
          member.firstName, DefaultTextEncoding(), TextEncoding::UTF8);
    member.lastName = platform::MemberText(entry, "last_name");
    members.push_back(std::move(member));
  }
  return members;
}

}  // namespace

TidemarkAccounts* TidemarkAccounts::instance() {
  if (TidemarkAccounts* kept = cachedInstance.get()) return kept;
  TidemarkAccounts* found = platform::FindObjectOfType<TidemarkAccounts>(true);
  cachedInstance = found;
  return found;
}

void TidemarkAccounts::Configure(const platform::Settings& settings) {
  autoLogin = settings.Bool("autoLogin", autoLogin);
}

void TidemarkAccounts::Start() {
  // A code the menu submitted before this Start (a web launch link) stays the user's code: the
  // menu shows it back if the class turns out not to exist.
  if (!submitted) user = TidemarkCurrentUserData{};
  EncryptedPrefs::SetKey(ClassroomIntegration::Key());
  // A stored Google sign-in belongs to the Google client.
  const std::string storedCode = StoredSignIn::CodeOf(StoredSignIn::CLASS_CODE);
  if (!storedCode.empty() && autoLogin) {
    user.code = storedCode;
    ReceivedCode(storedCode);
  }
}

void TidemarkAccounts::ReceivedCode(const std::string& code) {
  TidemarkAccounts* client = instance();
  if (!client) client = this;
  client->gameObject().SetActive(true);
  if (!client->StartCoroutine(client->TidemarkVerifyCode(code)))
    Log::Warning(
        "*** WARNING: The class code could not be sent: the account client's object "
        "is hidden by its parent. ***");
}

platform::Routine TidemarkAccounts::TidemarkVerifyCode(std::string code) {
  submitted = true;
  user.code = code;
  // The key is set here too: a code submitted before this component's Start would otherwise
  // not be stored.
  StoredSignIn::Remember(code, StoredSignIn::CLASS_CODE);

  Log::Info(platform::Application::PlatformName(platform::Application::platform()));
  auto request =
      platform::WebRequest::Post(ChooseAddress(), {{"quick_code", platform::LowerCase(code)}});
  if constexpr (DEBUG_API_CALLS) Log::Info("Class code sent to " + request->url());
  platform::SendWebRequest send{request};
  co_await send;
  if constexpr (DEBUG_API_CALLS)
    Log::Info("Class code answer " + std::to_string(request->responseCode()) + ": " +
              request->text());

  if (!request->Succeeded()) {
    if (onTidemarkUserLoginError.HasSubscribers()) {
      const long status = request->responseCode();
      // A service that asks to be tried later (guessing slowed down, too many connections from
      // one school's address) is as unreachable for now: a headset restoring its scientist
      // keeps them instead of forgetting them.
      if (status == 404 || status == 0 || status == 429 || status == 503)
        onTidemarkUserLoginError.Raise(LOGIN_PAGE_NOT_AVAILABLE);
      else
        onTidemarkUserLoginError.Raise("Unknown error occured logging in. Status[" +
                                       std::to_string(status) + "]");
    }
    co_return;
  }
  if (request->text() == "POST ERROR") {
    loggedIn = false;
    onTidemarkUserLoggedOut.Raise();
    co_return;
  }

  ReadAnswer(request->text());
  loggedIn = true;
  onTidemarkUserLoggedIn.Raise();
  co_await GetClassesData();
}

void TidemarkAccounts::ReadAnswer(std::string_view body) {
  sections.clear();
  students.clear();
  teachers.clear();
  const std::optional<Json> answer = platform::ParseJson(body);
  // "course" is false when the code matches no class. An answer that is not a JSON object, or
  // whose "course" is missing or not a class object, is read the same way: no class, nobody.
  if (!answer || !answer->is_object()) return;
  const auto course = answer->find("course");
  if (course == answer->end() || !course->is_object()) return;

  TidemarkCourse section;
  section.id = platform::MemberText(*course, "id");
  section.course_id = platform::MemberText(*course, "course_id");
  section.name = platform::MemberText(*course, "title");
  section.owner = platform::MemberText(*course, "owner_id");
  sections.push_back(std::move(section));

  students = ReadMembers(*answer, "students", false);
  teachers = ReadMembers(*answer, "teachers", true);
}

platform::Routine TidemarkAccounts::GetClassesData() {
  co_await platform::NextFrame{};
  gotClassesData = true;
  gotClassesDataLastTime = platform::Time::time();
  onTidemarkGotClassData.Raise();
}

std::string TidemarkAccounts::ChooseAddress() {
  static const PageHostRoutes kRoutes = {
      {{{"accounts.localTestAddress",
         "Running on LOCALHOST in WebGL... Let's send stuff to there!"},
        {"accounts.developmentAddress",
         "Running on DEV in WebGL... Let's send stuff to DEV Accounts!"},
        {"accounts.productionAddress",
         "Running on PROD in WebGL... Let's send stuff to PROD Account!"}}},
      "Running on an unknown server... login URL is going to be invalid!"};
  if (platform::Application::platform() != platform::RuntimePlatform::WebGLPlayer)
    return platform::Config::Get("accounts.productionAddress");
  return ChooseWebAddress(kRoutes);
}

void TidemarkAccounts::LogOut() {
  loggedIn = false;
  EncryptedPrefs::SetKey(ClassroomIntegration::Key());
  EncryptedPrefs::SetString(StoredSignIn::CODE_KEY, "");
  EncryptedPrefs::SetString(StoredSignIn::LOGIN_TYPE_KEY, "");
  platform::Prefs::Save();
  user = TidemarkCurrentUserData{};
  sections.clear();
  students.clear();
  teachers.clear();
  onTidemarkUserLoggedOut.Raise();
}

std::vector<TidemarkUser> TidemarkAccounts::GetAllUsers(bool sorted) const {
  std::vector<TidemarkUser> users = students;
  if (!teachers.empty()) users.push_back(teachers.front());
  if (sorted)
    std::stable_sort(users.begin(), users.end(), [](const TidemarkUser& a, const TidemarkUser& b) {
      return platform::CompareCultureAware(a.lastName, b.lastName) < 0;
    });
  return users;
}

std::string TidemarkAccounts::UndoEncodingMistake(std::string_view mangledString,
                                                  TextEncoding mistake, TextEncoding correction) {
  return DecodeBytes(EncodeText(mangledString, mistake), correction);
}

std::string TidemarkAccounts::DecodeFromUtf8(std::string_view utf8String) {
  std::string bytes;
  for (const uint32_t cp : DecodeUtf8CodePoints(utf8String)) bytes += static_cast<char>(cp & 0xFF);
  return DecodeBytes(bytes, TextEncoding::UTF8);
}

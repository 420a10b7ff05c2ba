#pragma once
// The Google sign-in (OAuth 2.0 authorization code, no client secret) and the Google Classroom
// courses and rosters of the signed-in account. Log-in opens Google's page in the browser; the
// code comes back through the deep-link listener (the browser's redirect) or is pasted into the
// Google panel. The tokens are remembered (encrypted), so the next start signs in again from
// them. Codes and tokens never go to the log.
//
// Deployment settings: "google.accountsBase" (the authorization page's host), "google.apisBase"
// (token and user information), "google.classroomBase" (the Classroom API), "google.clientId",
// "google.redirectUri", "google.scope". Scene settings: none. Bindable operations:
// LogInWithGoogle, LogOutOfGoogleClassroom.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "accounts/AccountRecords.h"
#include "platform/base/Event.h"
#include "platform/base/Json.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class DeepLinkListener;

/// @brief The Google Classroom client: one per main menu scene, reached through instance().
class GoogleClassroom : public platform::Component {
 public:
  /// @brief Logs every request and answer when true (off in every build).
  static constexpr bool DEBUG_API_CALLS = false;
  /// @brief The scopes asked for unless the deployment names others.
  static constexpr const char* DEFAULT_SCOPE =
      "email profile https://www.googleapis.com/auth/classroom.courses.readonly "
      "https://www.googleapis.com/auth/classroom.rosters.readonly";

  /// @brief The scene's client (hidden objects included), found on first use and kept; found
  /// again once the kept one is destroyed; null when no loaded scene has one. Non-owning.
  [[nodiscard]] static GoogleClassroom* instance();
  /// @brief Whether `url` goes to one of the Google services this client talks to.
  [[nodiscard]] static bool IsGoogleAddress(std::string_view url);

  std::string SCOPE;             ///< the space-separated scopes asked for
  std::string IOS_CLIENT_ID;     ///< the OAuth client id, on every platform
  std::string IOS_REDIRECT_URI;  ///< the redirect registered for that client, on every platform
  GoogleClassroomUserData user;  ///< the signed-in account and its tokens
  std::vector<GoogleClassroomSection> sections;      ///< the account's courses, in answer order
  std::vector<GoogleClassroomStudent> students;      ///< every course's students, course by course
  std::vector<GoogleClassroomTeacher> teachers;      ///< every course's teachers, course by course
  platform::Ref<DeepLinkListener> deepLinkListener;  ///< the scene's listener, found at start

  /// @brief The account's information was read with a valid token.
  platform::Event<> onGoogleClassroomUserLoggedIn;
  /// @brief The code was refused for a reason other than an invalid code: Google's "error".
  platform::Event<const std::string&> onGoogleClassroomUserLoginError;
  /// @brief Sign-out, a refused code, or a failed user-information request.
  platform::Event<> onGoogleClassroomUserLoggedOut;
  /// @brief The courses and rosters of a sign-in have been read.
  platform::Event<> onGoogleClassroomGotClassData;
  /// @brief For the login panel; nothing here raises it.
  platform::Event<> onGoogleClassroomUserDesktopLogInClicked;

  /// @brief Whether the account's information has been read with a valid token.
  [[nodiscard]] bool IsLoggedIn() const noexcept { return loggedIn; }
  /// @brief Whether class data has ever been announced (never cleared).
  [[nodiscard]] bool GotClassesData() const noexcept { return gotClassesData; }
  /// @brief Game-clock seconds at which class data was last announced.
  [[nodiscard]] float GotClassesDataLastTime() const noexcept { return gotClassesDataLastTime; }
  /// @brief Whether a sign-in waits for its redirect (a state was sent and not yet taken back).
  [[nodiscard]] bool AwaitingRedirect() const noexcept { return !pendingState.empty(); }

  /// @brief Opens Google's sign-in page in the browser, with a new state.
  void LogInWithGoogle();
  /// @brief Exchanges a code the user pasted.
  void ManuallyEnterCode(const std::string& code) { ReceivedCode(code); }
  /// @brief Exchanges the text of a label or input field (anything with `text()` or `text`).
  template <class Label>
  requires(!std::is_convertible_v<const Label&, std::string>) void ManuallyEnterCode(
      const Label& label) {
    if constexpr (requires { label.text(); })
      ReceivedCode(std::string(label.text()));
    else
      ReceivedCode(std::string(label.text));
  }
  /// @brief Signs out: blanks the stored sign-in, empties the lists, raises the logged-out event.
  void LogOutOfGoogleClassroom();

  /// @brief Reads the deployment settings.
  void Awake() override;
  /// @brief Follows the deep-link listener and signs in again from what is stored.
  void Start() override;
  /// @brief Stops following the listener.
  void OnDestroy() override;

 protected:
  /// @brief Exchanges `accessCode` on the scene's client.
  void ReceivedCode(const std::string& accessCode);
  /// @brief Takes a redirect that carries the pending state (once) and exchanges its code.
  void RespondToDeepLink(const std::string& url);
  /// @brief Blanks the stored code, sign-in kind and access token; a new user; empty lists.
  void ClearUserData();

 private:
  platform::Routine GoogleClassroomVerifyCode(std::string code);
  platform::Routine GetCurrentLoggedInUserInfo();
  platform::Routine GetClassesData();
  platform::Routine ListCourses(bool& current);
  platform::Routine ReadAllPages(std::string address, const char* key,
                                 std::vector<platform::Json>& items, bool& passed);
  void TakeTokens(const platform::Json& answer);
  [[nodiscard]] std::string Authorization() const;

  bool loggedIn = false;
  bool gotClassesData = false;
  float gotClassesDataLastTime = 0;
  std::string pendingState;  // the state of the last sign-in page opened; empty once taken
  bool exchanged = false;    // a code has been exchanged since this component was created
  // Counts sign-outs: an answer that arrives after one belongs to a sign-in that has ended.
  uint64_t signInGeneration = 0;
  platform::Ref<DeepLinkListener> subscribedTo_;
};

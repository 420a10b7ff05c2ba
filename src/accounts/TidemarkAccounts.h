#pragma once
// The class-code sign-in. One POST of the class code to the account service's "/quick_class"
// returns the class, its students and its teachers together; there are no tokens and no
// further requests. The code is remembered (encrypted) so the next start signs in by itself,
// and the menu and the login panel learn what happened through this component's events.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "accounts/AccountRecords.h"
#include "accounts/TextEncoding.h"
#include "platform/base/Event.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

/// @brief The class-code account client: one per main menu scene, reached through instance().
class TidemarkAccounts : public platform::Component {
 public:
  /// @brief Logs every request and answer when true (off in every build).
  static constexpr bool DEBUG_API_CALLS = false;
  /// @brief The error text that means the account service cannot be reached, or asks to be tried
  /// later (429, 503). The menu compares against it to carry on with the stored player, so it
  /// must not change.
  static constexpr const char* LOGIN_PAGE_NOT_AVAILABLE = "Login page not available";

  /// @brief The scene's client (hidden objects included), found on first use and kept; found
  /// again once the kept one is destroyed; null when no loaded scene has one. Non-owning.
  [[nodiscard]] static TidemarkAccounts* instance();

  TidemarkCurrentUserData user;          ///< the signed-in account; only `code` is filled
  bool autoLogin = true;                 ///< sign in with the stored code at start
  std::vector<TidemarkCourse> sections;  ///< the signed-in class: zero or one entry
  std::vector<TidemarkUser> students;    ///< the class's students, in answer order
  std::vector<TidemarkUser> teachers;    ///< the class's teachers, in answer order

  /// @brief An answer signed the class in (also when the code matched no class).
  platform::Event<> onTidemarkUserLoggedIn;
  /// @brief The request failed; the argument says how.
  platform::Event<const std::string&> onTidemarkUserLoginError;
  /// @brief LogOut was called, or the service answered "POST ERROR".
  platform::Event<> onTidemarkUserLoggedOut;
  /// @brief One frame after each sign-in: the lists are ready to be read.
  platform::Event<> onTidemarkGotClassData;
  /// @brief For the login panel; nothing here raises it.
  platform::Event<> onTidemarkUserDesktopLogInClicked;

  /// @brief Whether the last answer signed the class in.
  [[nodiscard]] bool IsLoggedIn() const noexcept { return loggedIn; }
  /// @brief Whether class data has ever been announced (never cleared).
  [[nodiscard]] bool GotClassesData() const noexcept { return gotClassesData; }
  /// @brief Game-clock seconds at which class data was last announced.
  [[nodiscard]] float GotClassesDataLastTime() const noexcept { return gotClassesDataLastTime; }

  /// @brief Submits a class code to the account service. Never waits for an earlier submission.
  void ReceivedCode(const std::string& code);
  /// @brief The same as ReceivedCode.
  void ManuallyEnterCode(const std::string& code) { ReceivedCode(code); }
  /// @brief Submits the text of a label or input field (anything with `text()` or `text`).
  template <class Label>
  requires(!std::is_convertible_v<const Label&, std::string>) void ManuallyEnterCode(
      const Label& label) {
    if constexpr (requires { label.text(); })
      ReceivedCode(std::string(label.text()));
    else
      ReceivedCode(std::string(label.text));
  }
  /// @brief Signs out: forgets the stored code, empties the lists, raises onTidemarkUserLoggedOut.
  void LogOut();
  /// @brief A new list of who can be chosen as the player: every student, then the first
  /// teacher. Sorted by last name as a reader expects when `sorted`; members with the same last
  /// name keep their roster order.
  [[nodiscard]] std::vector<TidemarkUser> GetAllUsers(bool sorted) const;

  /// @brief `mangledString` encoded with `mistake`, the bytes read back with `correction`.
  [[nodiscard]] static std::string UndoEncodingMistake(std::string_view mangledString,
                                                       TextEncoding mistake,
                                                       TextEncoding correction);
  /// @brief Each character's low 8 bits taken as one byte, the bytes read as UTF-8: undoes UTF-8
  /// that was read one byte per character.
  [[nodiscard]] static std::string DecodeFromUtf8(std::string_view utf8String);

  /// @brief Signs in again with the stored class code when allowed.
  void Start() override;
  /// @brief Reads `autoLogin` from the scene, if the scene sets it.
  void Configure(const platform::Settings& settings) override;

 private:
  platform::Routine TidemarkVerifyCode(std::string code);
  platform::Routine GetClassesData();
  void ReadAnswer(std::string_view body);
  [[nodiscard]] static std::string ChooseAddress();

  bool loggedIn = false;
  bool gotClassesData = false;
  float gotClassesDataLastTime = 0;
  bool submitted = false;  // a code has been submitted since this component was created
};

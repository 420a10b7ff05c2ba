#pragma once
// The class-code login panel of the menu: a log-in button, a log-out button that shows who is
// signed in, and a switch button for choosing another scientist of the class. It follows the
// class-code client's events and tells its partner panel (the Google Classroom one, where the
// scene has it) when the class signs in or out; it works just as well with no partner.
//
// Settings: "butLogIn", "butLogOut", "butSwitchClassOrStudent" (paths of Buttons, each with a
// Text label among its children), "otherLoginManager" (path of the partner panel's object;
// optional). Bindable operations: UserLoggedIn, UserLoggedOut, OtherSystemLoggedIn,
// OtherSystemLoggedOut, DisableChangeClassroom, DesktopLogInClicked, ManuallyEnterCode (argument:
// path of an InputField, relative to this object or from the scene's roots), UpdateLoginText.
// The panel's log-out button is bound to "LogOut" on the client's object.

#include <string>

#include "accounts/IClassroomIntegrationManager.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class TidemarkAccounts;

namespace platform {
class Button;
class InputField;
}  // namespace platform

/// @brief The class-code login panel ("TidemarkAccountManager" in the menu scene).
class TidemarkAccountManager : public platform::Component, public IClassroomIntegrationManager {
 public:
  /// @brief The label of the log-out button while a class is signed in.
  static constexpr const char* LOGOUT_LABEL = "<size=9>LOGOUT</size>";
  /// @brief The label of the switch button while a class is signed in.
  static constexpr const char* SWITCH_LABEL = "SWITCH SCIENTIST";

  platform::Ref<TidemarkAccounts> tidemarkAccount;          ///< the client, taken at start
  platform::Ref<platform::SceneObject> otherLoginManager;   ///< the partner's object, if any
  platform::Ref<platform::Button> butLogIn;                 ///< log in
  platform::Ref<platform::Button> butLogOut;                ///< log out, names who is signed in
  platform::Ref<platform::Button> butSwitchClassOrStudent;  ///< choose another scientist

  /// @brief The partner panel found at start, or null (non-owning; do not store).
  [[nodiscard]] IClassroomIntegrationManager* otherLoginSystem() const;

  /// @brief Shows the signed-in display, tells the partner, and shows the switch button only
  /// when the class has more than one scientist to choose from.
  void UserLoggedIn();
  /// @brief Shows the signed-out display and tells the partner.
  void UserLoggedOut();
  /// @brief Whether the class-code client is signed in.
  [[nodiscard]] bool IsLoggedIn() const override;
  /// @brief The partner signed in: hides the log-in button.
  void OtherSystemLoggedIn() override;
  /// @brief The partner signed out: shows the signed-out display.
  void OtherSystemLoggedOut() override;
  /// @brief Hides the switch button.
  void DisableChangeClassroom();
  /// @brief Hides the log-in button.
  void DesktopLogInClicked();
  /// @brief Submits the field's text as a class code.
  void ManuallyEnterCode(const platform::InputField& input);
  /// @brief Submits the text of the InputField at `inputPath` (the scene binding's form).
  void ManuallyEnterCodeFrom(const std::string& inputPath);
  /// @brief Kept for the scene bindings of the login text; does nothing.
  void UpdateLoginText(const std::string& text);

  /// @brief Finds the partner and the client, follows the client's events, shows a display.
  void Start() override;
  /// @brief Stops following the client's events.
  void OnDestroy() override;
  void Configure(const platform::Settings& s) override;

 private:
  void ShowSignedIn();
  void ShowSignedOut();
  void ShowPartnerSignedIn();

  platform::Ref<platform::Component> partner_;  // the partner's panel component
  platform::Ref<TidemarkAccounts> subscribedTo_;
};

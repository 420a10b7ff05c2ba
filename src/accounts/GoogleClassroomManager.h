#pragma once
// The Google Classroom login panel of the menu: a log-in button, a log-out button that names
// who is signed in ("Teacher: " and the family name for a teacher of one of the courses held),
// a switch button, and, for a desktop whose browser cannot bring the redirect back, a field
// for pasting the code Google shows and a go button. It hands the sign-in over to its partner,
// the class-code panel, both ways, so that one sign-in system is in use at a time.
//
// Settings: "butLogIn", "butLogOut", "butSwitchClassOrStudent", "butDesktopGo" (paths of
// Buttons, each with a Text label among its children), "txtGoogleClassroomCode" (path of an
// InputField), "otherLoginManager" (path of the partner panel's object). Bindable operations:
// GoogleClassroomUserLoggedIn, GoogleClassroomUserLoggedOut, OtherSystemLoggedIn,
// OtherSystemLoggedOut, GoogleClassroomDesktopLogInClicked, ManuallyEnterCode (argument: path
// of an InputField; none: the panel's own code field), UpdateLogginText.

#include <string>

#include "accounts/IClassroomIntegrationManager.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GoogleClassroom;

namespace platform {
class Button;
class InputField;
}  // namespace platform

/// @brief The Google Classroom login panel ("GoogleClassroomManager" in the menu scene).
class GoogleClassroomManager : public platform::Component, public IClassroomIntegrationManager {
 public:
  /// @brief What the log-out button's label starts with; the signed-in name follows.
  static constexpr const char* LOGOUT_LABEL = "<size=9>LOGOUT:</size>\n";
  /// @brief The label of the switch button while signed in.
  static constexpr const char* SWITCH_LABEL = "SWITCH CLASS OR USER";
  /// @brief Put before the family name of an account that teaches one of the courses held.
  static constexpr const char* TEACHER_PREFIX = "Teacher: ";

  platform::Ref<GoogleClassroom> googleClassroom;              ///< the client, taken at start
  platform::Ref<platform::SceneObject> otherLoginManager;      ///< the partner's object
  platform::Ref<platform::Button> butLogIn;                    ///< log in with Google
  platform::Ref<platform::Button> butLogOut;                   ///< log out, names who is signed in
  platform::Ref<platform::Button> butSwitchClassOrStudent;     ///< choose another class or user
  platform::Ref<platform::InputField> txtGoogleClassroomCode;  ///< where a code is pasted
  platform::Ref<platform::Button> butDesktopGo;                ///< exchanges the pasted code

  /// @brief The partner panel found at start, or null (non-owning; do not store).
  [[nodiscard]] IClassroomIntegrationManager* otherLoginSystem() const;

  /// @brief Shows the signed-in display with the account's name, then tells the partner.
  void GoogleClassroomUserLoggedIn();
  /// @brief Shows the signed-out display and tells the partner.
  void GoogleClassroomUserLoggedOut();
  /// @brief Whether the Google client is signed in.
  [[nodiscard]] bool IsLoggedIn() const override;
  /// @brief The partner signed in: hides the log-in button, empties and hides the code field.
  void OtherSystemLoggedIn() override;
  /// @brief The partner signed out: shows the signed-out display.
  void OtherSystemLoggedOut() override;
  /// @brief Hides the log-in button, shows the code field and the go button.
  void GoogleClassroomDesktopLogInClicked();
  /// @brief Exchanges the field's text as an authorization code.
  void ManuallyEnterCode(const platform::InputField& input);
  /// @brief Exchanges the text of the InputField at `inputPath` (the scene binding's form);
  /// an empty path names the panel's own code field.
  void ManuallyEnterCodeFrom(const std::string& inputPath);
  /// @brief Kept for the scene bindings of the login text; does nothing.
  void UpdateLogginText(const std::string& text);

  /// @brief The name the log-out button shows for the signed-in account.
  [[nodiscard]] std::string SignedInName() const;

  /// @brief Finds the partner and the client, follows the client's events, shows a display.
  void Start() override;
  /// @brief Stops following the client's events.
  void OnDestroy() override;
  void Configure(const platform::Settings& s) override;

 private:
  void ShowSignedIn(const std::string& name);
  void ShowSignedOut();
  void ShowPartnerSignedIn();
  void HideCodeField();

  platform::Ref<platform::Component> partner_;  // the partner's panel component
  platform::Ref<GoogleClassroom> subscribedTo_;
};

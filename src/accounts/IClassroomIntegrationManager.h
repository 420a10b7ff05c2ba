#pragma once
// What the two login panels of the menu tell each other, so that only one sign-in system is in
// use at a time: a panel whose partner has signed in hides its own log-in button.

#include <string>

namespace platform {
class Component;
class SceneObject;
}  // namespace platform

/// @brief A login panel as its partner panel sees it.
class IClassroomIntegrationManager {
 public:
  virtual ~IClassroomIntegrationManager() = default;

  /// @brief Whether this panel's sign-in system is signed in.
  [[nodiscard]] virtual bool IsLoggedIn() const = 0;
  /// @brief The partner's system has signed in.
  virtual void OtherSystemLoggedIn() = 0;
  /// @brief The partner's system has signed out.
  virtual void OtherSystemLoggedOut() = 0;

  /// @brief The login panel on `partner` (the object a panel's "otherLoginManager" names; null
  /// when it names none), as its component; null, with a warning from `panel` (the asking
  /// panel's type), when that object carries no login panel. Non-owning: keep a Ref.
  [[nodiscard]] static platform::Component* PanelOn(platform::SceneObject* partner,
                                                    const std::string& panel);
};

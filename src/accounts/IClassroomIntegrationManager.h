#pragma once
// What the two login panels of the menu tell each other, so that only one sign-in system is in
// use at a time: a panel whose partner has signed in hides its own log-in button.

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
};

#pragma once
// Addresses the operating system opens the game with: the browser's redirect that ends a
// Google sign-in, or a link from the classroom platform. The listener reads the launching
// address when the game comes back to the front after a pause (and once at the start), takes
// addresses that later launches hand in while the game runs, and passes each on by its
// content: links that mention "clever" to onDeepLinkOpenedUrl, everything else to
// onOauth2CallbackUrl. The addresses themselves may carry a sign-in code: never logged.
//
// Settings: none. Bindable operation: onOpenUrl (argument: the address).

#include <string>

#include "platform/base/Event.h"
#include "platform/core/Component.h"

/// @brief The deep-link listener of the menu scene, beside the Google Classroom client.
class DeepLinkListener : public platform::Component {
 public:
  /// @brief The game was paused since the address was last read, so the next focus change
  /// reads it again. Starts true: the first focus report delivers the launching address.
  bool lostFocus = true;

  /// @brief Addresses that contain "clever".
  platform::Event<const std::string&> onDeepLinkOpenedUrl;
  /// @brief Every other address that is not empty.
  platform::Event<const std::string&> onOauth2CallbackUrl;

  /// @brief Routes `address` to one of the two events (or to none: empty, or nobody listening).
  void onOpenUrl(const std::string& address);

  /// @brief Paused or resumed alike: the launching address is read again at the next focus.
  void OnApplicationPause(bool paused) override;
  /// @brief Reads the launching address once after each pause.
  void OnApplicationFocus(bool hasFocus) override;
  /// @brief Passes on the addresses handed in since the last frame.
  void Update() override;
};

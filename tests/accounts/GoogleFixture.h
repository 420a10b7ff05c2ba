#pragma once
// A menu scene reduced to the Google sign-in: the class-code fixture's fresh settings and
// in-memory store, a deep-link listener, the Google client, a recording browser, and a log of
// the client's events with the frame each one came on.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClientFixture.h"
#include "accounts/DeepLinkListener.h"
#include "accounts/GoogleClassroom.h"
#include "platform/core/Browser.h"

namespace accounts_test {

inline constexpr const char* kClientId = "1234-reef.apps.googleusercontent.com";
inline constexpr const char* kRedirectUri = "reefscope:/oauth2redirect";

/// @brief An engine with a deep-link listener and a Google client, and a record of its events.
class GoogleFixture : public ClientFixture {
 protected:
  GoogleFixture() {
    platform::Config::Set("google.clientId", kClientId);
    platform::Config::Set("google.redirectUri", kRedirectUri);
    UseGoogleAt("https://google.reef.test");
    auto recording = std::make_unique<platform::RecordingBrowser>();
    browser = recording.get();
    platform::Browser::Install(std::move(recording));
  }

  /// @brief Points all three Google services at `base` (a fake Google).
  static void UseGoogleAt(const std::string& base) {
    for (const char* setting : {"google.accountsBase", "google.apisBase", "google.classroomBase"})
      platform::Config::Set(setting, base);
  }

  /// @brief The listener and the client on their own objects; they start on the next frame.
  GoogleClassroom& AddGoogle() {
    listener = &platform::SceneObject::Create("DeepLinkListener").AddComponent<DeepLinkListener>();
    auto& client = platform::SceneObject::Create("GoogleClassroom").AddComponent<GoogleClassroom>();
    Record(client.onGoogleClassroomUserLoggedIn, client.onGoogleClassroomUserLoggedOut,
           client.onGoogleClassroomGotClassData, client.onGoogleClassroomUserLoginError);
    return client;
  }

  /// @brief The events so far without their frames, emptied.
  std::vector<std::string> TakeEventNames() {
    std::vector<std::string> names;
    for (const std::string& e : TakeEvents()) names.push_back(e.substr(0, e.rfind('@')));
    return names;
  }

  /// @brief Stores a Google sign-in as an earlier run would have left it.
  static void StoreSignIn(const std::string& code, const std::string& tokenType,
                          const std::string& accessToken) {
    platform::EncryptedPrefs::SetString("code", code);
    platform::EncryptedPrefs::SetString("login_type", "google");
    platform::EncryptedPrefs::SetString("token_type", tokenType);
    platform::EncryptedPrefs::SetString("access_token", accessToken);
    platform::EncryptedPrefs::SetString("expires_in", "3599");
    platform::EncryptedPrefs::SetString("refresh_token", "1//stored-refresh");
    platform::EncryptedPrefs::SetString("id_token", "eyJ.stored-id");
  }

  platform::RecordingBrowser* browser = nullptr;
  DeepLinkListener* listener = nullptr;
};

}  // namespace accounts_test

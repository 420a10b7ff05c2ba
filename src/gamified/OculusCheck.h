#pragma once
// Whether the headset's platform service is in use, and who is signed in to it. Started once by
// the score sign on the standalone headset; the state is kept for the whole run (a new engine
// starts without it).

#include <cstdint>

namespace Bluecrest {

/// @brief The headset platform's start and its signed-in user.
class OculusCheck {
 public:
  /// @brief The deployment setting naming the application on the headset platform.
  static constexpr const char* APP_ID_SETTING = "headsetPlatform.appId";

  /// @brief True once the platform core has started.
  [[nodiscard]] static bool IsUsingOculus() noexcept { return isUsingOculus; }
  /// @brief The signed-in user's id; 0 until it has arrived, or when it could not be had.
  [[nodiscard]] static uint64_t CurrentUserId() noexcept { return currentUserId; }

  /// @brief Starts the platform core and asks for the signed-in user; false (logged) when the
  /// core did not start.
  static bool Start();
  /// @brief Back to not in use, no user.
  static void Reset() noexcept;

 private:
  static bool isUsingOculus;
  static uint64_t currentUserId;
};

}  // namespace Bluecrest

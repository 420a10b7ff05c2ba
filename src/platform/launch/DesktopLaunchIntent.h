#pragma once
// The desktop's launching intent: the address the game was started with (--open-url), and
// the addresses later launches hand over through the data folder's socket.

#include <string>
#include <vector>

#include "platform/core/LaunchIntent.h"

namespace platform {

class LaunchSocket;

/// @brief The launching intent of a desktop run.
class DesktopLaunchIntent : public LaunchIntent {
 public:
  /// @brief `launchAddress` is what the game was started with ("" for none); `socket` (may be
  /// null; non-owning, must outlive this intent) brings the addresses of later launches.
  DesktopLaunchIntent(std::string launchAddress, LaunchSocket* socket)
      : launchAddress_(std::move(launchAddress)), socket_(socket) {}

  [[nodiscard]] std::string GetDataString() override { return launchAddress_; }
  [[nodiscard]] std::vector<std::string> TakeOpenedUrls() override;

 private:
  std::string launchAddress_;
  LaunchSocket* socket_;
};

}  // namespace platform

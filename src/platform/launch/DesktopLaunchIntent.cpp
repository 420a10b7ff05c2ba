/*
 * Passes on addresses that later launches sent through the socket.
 */
#include "platform/launch/DesktopLaunchIntent.h"

#include "platform/launch/LaunchSocket.h"

namespace platform {

std::vector<std::string> DesktopLaunchIntent::TakeOpenedUrls() {
  // Take hands out each address once.
  return socket_ ? socket_->Take() : std::vector<std::string>{};
}

}  // namespace platform

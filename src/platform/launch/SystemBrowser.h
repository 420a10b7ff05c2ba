#pragma once
// The desktop's browser: the address goes to the desktop's opener program ("xdg-open"), as one
// argument and never through a shell. Only web pages (http and https) are opened; anything
// else could name a local file or another program's address scheme.

#include <string>

#include "platform/core/Browser.h"

namespace platform {

/// @brief Opens web pages with the desktop's opener program.
class SystemBrowser : public Browser {
 public:
  /// @brief `opener` is the program given the address (looked up on the PATH).
  explicit SystemBrowser(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
  void Open(const std::string& url) override;

  /// @brief Whether `url` is a web page address this browser opens.
  [[nodiscard]] static bool IsWebPage(const std::string& url);

 private:
  std::string opener_;
};

}  // namespace platform

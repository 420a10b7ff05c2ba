#pragma once
// Opening an address in the system's web browser (the Google sign-in page). The game asks
// through Application::OpenURL; what opens it is the device's: the desktop build starts the
// desktop's opener, while tests and headless runs use the recording browser, which opens
// nothing and remembers what it was asked to open.

#include <memory>
#include <string>
#include <vector>

namespace platform {

/// @brief The system browser as the game sees it.
class Browser {
 public:
  virtual ~Browser() = default;
  /// @brief Shows `url` to the user in a browser; returns at once.
  virtual void Open(const std::string& url) = 0;

  /// @brief The browser in use; a recording one unless a front end installed another. Every new
  /// engine starts with a fresh recording one.
  [[nodiscard]] static Browser& Current();
  static void Install(std::unique_ptr<Browser> browser);
};

/// @brief A browser that opens nothing: it keeps every address it was given, for tests.
class RecordingBrowser : public Browser {
 public:
  void Open(const std::string& url) override { opened_.push_back(url); }
  /// @brief Every address opened so far, in order.
  [[nodiscard]] const std::vector<std::string>& opened() const noexcept { return opened_; }
  /// @brief The recording browser when it is the one in use, else null.
  [[nodiscard]] static RecordingBrowser* Active();

 private:
  std::vector<std::string> opened_;
};

}  // namespace platform

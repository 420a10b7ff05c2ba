#pragma once
// A display of our own where there is none: an Xvfb server on a free display number, started
// for tests, benchmarks and the scene pictures on machines without a screen, and ended with
// this object. Mesa draws into it in software.

#include <sys/types.h>
#include <string>

namespace desktop {

/// @brief A private X display. Owns the Xvfb process.
class VirtualDisplay {
 public:
  /// @brief Starts Xvfb with a `width` x `height` screen; check `ok()`.
  explicit VirtualDisplay(int width = 1920, int height = 1080);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  /// @brief True once the server is up.
  [[nodiscard]] bool ok() const noexcept { return pid_ > 0 && !name_.empty(); }
  /// @brief The display's name, for example ":97".
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  /// @brief Why it did not start (no Xvfb installed, or it failed).
  [[nodiscard]] const std::string& error() const noexcept { return error_; }
  /// @brief Sets DISPLAY to this display for this process and the programs it starts.
  void Use() const;

  /// @brief Where the Xvfb program is, or empty when it is not installed.
  [[nodiscard]] static std::string FindXvfb();

 private:
  pid_t pid_ = -1;
  std::string name_, error_;
};

}  // namespace desktop

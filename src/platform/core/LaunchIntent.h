#pragma once
// How the operating system hands the game an address: the intent that launched the game keeps
// the address it was opened with (a phone's launching intent; on a desktop, the address given
// with --open-url), and addresses handed to the game while it runs (on a desktop, a later launch
// passing its address on) wait here until the deep-link listener takes them, on the main
// thread. Tests and headless runs use the scripted intent.

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// @brief The launching intent and the addresses opened since.
class LaunchIntent {
 public:
  virtual ~LaunchIntent() = default;
  /// @brief The data of the intent that launched the game: the address it was opened with, or
  /// "" when none. It stays the same for the whole run, as a launching intent keeps its data.
  [[nodiscard]] virtual std::string GetDataString() = 0;
  /// @brief Addresses handed to the running game since the last call, oldest first. Main thread;
  /// never waits.
  [[nodiscard]] virtual std::vector<std::string> TakeOpenedUrls() = 0;

  /// @brief The intent in use; a scripted one without an address unless a front end installed
  /// another. Every new engine starts with a fresh scripted one.
  [[nodiscard]] static LaunchIntent& Current();
  static void Install(std::unique_ptr<LaunchIntent> intent);
};

/// @brief An intent whose address and later openings are given in code (tests, headless runs).
class ScriptedLaunchIntent : public LaunchIntent {
 public:
  [[nodiscard]] std::string GetDataString() override;
  [[nodiscard]] std::vector<std::string> TakeOpenedUrls() override;

  /// @brief The address the game was launched with.
  void SetDataString(std::string address) { data_ = std::move(address); }
  /// @brief Hands `address` to the running game, as a later launch would.
  void OpenUrl(std::string address) { opened_.push_back(std::move(address)); }
  /// @brief How often the launching intent's data has been read.
  [[nodiscard]] int reads() const noexcept { return reads_; }
  /// @brief The scripted intent when it is the one in use, else null.
  [[nodiscard]] static ScriptedLaunchIntent* Active();

 private:
  std::string data_;
  std::deque<std::string> opened_;
  int reads_ = 0;
};

}  // namespace platform

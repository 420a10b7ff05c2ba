#pragma once
// The local socket "reefscope.sock" in a data folder, through which a later launch of the game
// hands its address (a sign-in redirect the browser opened the game with) to the game already
// running there. Only the holder of the folder's lock listens. A sender connects, writes the
// address and closes; the listener reads what has arrived whenever it is asked, without ever
// waiting, and accepts only senders running as its own user.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// @brief The listening end; owns its socket and removes the socket file when it ends.
class LaunchSocket {
 public:
  /// @brief The socket file's name inside the data folder.
  static constexpr const char* kFileName = "reefscope.sock";
  /// @brief The longest address taken; longer ones are dropped.
  static constexpr size_t kMaxAddressBytes = 8192;

  /// @brief Listens in `folder`. Only the holder of the folder's lock may call it: a socket
  /// file already there was left by a game that ended, and is replaced. Null on failure, with
  /// the reason in `error`.
  [[nodiscard]] static std::unique_ptr<LaunchSocket> Listen(const std::filesystem::path& folder,
                                                            std::string* error);
  /// @brief Hands `address` to the game listening in `folder`, trying again for up to `patience`
  /// while nothing listens yet (a game that is just starting). False with the reason in `error`.
  [[nodiscard]] static bool Send(const std::filesystem::path& folder, std::string_view address,
                                 std::chrono::milliseconds patience, std::string* error);

  ~LaunchSocket();
  LaunchSocket(const LaunchSocket&) = delete;
  LaunchSocket& operator=(const LaunchSocket&) = delete;

  /// @brief The addresses whose senders have finished since the last call, oldest first. Never
  /// waits; looks for new senders at most every few milliseconds; a sender that stays silent
  /// for long is dropped.
  [[nodiscard]] std::vector<std::string> Take();

 private:
  struct Sender {
    int fd = -1;
    std::string data;
    std::chrono::steady_clock::time_point since;
  };
  LaunchSocket(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
  void AcceptWaiting();

  int fd_ = -1;
  std::filesystem::path file_;
  std::vector<Sender> senders_;
  std::chrono::steady_clock::time_point nextLook_;
};

}  // namespace platform

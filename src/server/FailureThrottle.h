#pragma once
// Slows down guessing: each client address may fail a few times freely, then waits longer
// after every further failure. Used for class-code look-ups and teacher sign-ins.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

/// @brief An address that has been slowed down, as the teacher page lists it.
struct SlowedAddress {
  std::string address;
  int failures = 0;
  std::chrono::system_clock::time_point lastFailure;
};

/// @brief Failure counts per client address. Safe to use from any thread.
class FailureThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  /// @brief How forgiving the throttle is.
  struct Options {
    int burst = 5;                                   ///< failures that cost nothing
    std::chrono::milliseconds firstDelay{1000};      ///< the wait after the first one past that
    std::chrono::milliseconds maxDelay{60'000};      ///< the wait never grows past this
    std::chrono::milliseconds forgetAfter{900'000};  ///< quiet time after which all is forgiven
  };

  /// @brief A throttle with the default options.
  FailureThrottle() : FailureThrottle(Options{}) {}
  /// @brief A throttle with `options`.
  explicit FailureThrottle(Options options) : options_(options) {}

  /// @brief How long `address` must still wait before its next try; zero when it may try now.
  [[nodiscard]] std::chrono::milliseconds WaitFor(const std::string& address,
                                                  Clock::time_point now);
  /// @brief Counts a failed try by `address`; the wait it now has before the next (zero while
  /// within the burst).
  std::chrono::milliseconds Failed(const std::string& address, Clock::time_point now);
  /// @brief The addresses slowed down recently, most failures first.
  [[nodiscard]] std::vector<SlowedAddress> Slowed();

 private:
  struct Record {
    int failures = 0;
    Clock::time_point last;
    std::chrono::system_clock::time_point lastWall;
  };
  std::chrono::milliseconds DelayAfter(int failures) const;
  void Forget(Clock::time_point now);

  Options options_;
  std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;
};

}  // namespace server

#pragma once
// A dive clock that its owner winds on every frame: time elapsed, and time left against an
// optional limit. Nothing clamps at zero, so an overrun reads as negative time left.

#include <cstdint>

namespace Tidemark {

/// @brief Elapsed time and an optional time limit, advanced by its owner.
class TimeTracker {
 public:
  /// @brief No time elapsed, no limit.
  TimeTracker() = default;
  /// @brief No time elapsed, with a limit of `setTimeLimit` seconds (0: none).
  explicit TimeTracker(float setTimeLimit) : timeLimit(setTimeLimit) {}

  /// @brief Adds this frame's game-clock time.
  void UpdateTimer();
  /// @brief Back to no time elapsed; the limit stays.
  void ResetTimer() noexcept { currentTime = 0; }
  /// @brief Extends (or with a negative value shortens) the limit.
  void AddToTimeLimit(float additionalTime) noexcept { timeLimit += additionalTime; }
  /// @brief True when there is a limit and the elapsed time has reached it.
  [[nodiscard]] bool ReachedTimeLimit() const noexcept {
    return timeLimit > 0 && timeLimit <= currentTime;
  }

  /// @brief Seconds elapsed.
  [[nodiscard]] float CurrentTime() const noexcept { return currentTime; }
  /// @brief The limit in seconds; 0 means none.
  [[nodiscard]] float TimeLimit() const noexcept { return timeLimit; }
  /// @brief Seconds left before the limit; negative once past it.
  [[nodiscard]] float TotalTimeLeft() const noexcept { return timeLimit - currentTime; }
  /// @brief Whole minutes left, rounded down (so −1 just after the limit).
  [[nodiscard]] int32_t MinutesLeft() const;
  /// @brief Seconds left beyond the whole minutes, rounded down, with the sign of the time left.
  [[nodiscard]] int32_t SecondsLeft() const;
  /// @brief Whole hours elapsed.
  [[nodiscard]] int32_t Hours() const;
  /// @brief Whole minutes elapsed in total (not reduced to the hour).
  [[nodiscard]] int32_t Minutes() const;
  /// @brief Seconds elapsed beyond the whole minutes, rounded down.
  [[nodiscard]] int32_t Seconds() const;

  float currentTime = 0;  ///< seconds elapsed
  float timeLimit = 0;    ///< seconds; 0 means no limit
};

}  // namespace Tidemark

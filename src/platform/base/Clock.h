#pragma once
// UTC time and random draws go through here, so that tests can fix them.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Math.h"

namespace platform {

/// @brief The wall clock in the game's tick unit.
class Clock {
 public:
  /// @brief 100-nanosecond intervals since 00:00:00 UTC, 1 January of the year 1.
  [[nodiscard]] static int64_t UtcTicks();
  /// @brief Ticks at the Unix epoch (1970-01-01T00:00:00Z).
  static constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
  /// @brief Makes `UtcTicks` return `ticks` until `Unfix` (tests).
  static void Fix(int64_t ticks);
  static void Unfix();
};

/// @brief Random draws, seeded per run; tests may queue exact draws.
class Random {
 public:
  /// @brief An integer from `minInclusive` up to but not including `maxExclusive`.
  [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
  /// @brief A float from `minInclusive` to `maxInclusive`, both ends included.
  [[nodiscard]] static float Range(float minInclusive, float maxInclusive);
  /// @brief A float in [0, 1].
  [[nodiscard]] static float Value();
  /// @brief A uniformly random point on the unit sphere's surface, from two float draws: the
  /// height z in [-1, 1], then the angle around the z axis in [0, 2π].
  [[nodiscard]] static Vector3 OnUnitSphere();
  /// @brief Restarts the generator from `seed`.
  static void Seed(uint64_t seed);
  /// @brief The next integer draws return these values in order (then the generator resumes).
  static void QueueInts(std::vector<int> values);
  /// @brief The next float draws return these values in order (then the generator resumes).
  static void QueueFloats(std::vector<float> values);
  /// @brief Drops queued draws.
  static void ClearQueues();
};

}  // namespace platform

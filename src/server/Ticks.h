#pragma once
// The game's time unit: 100-nanosecond ticks since 00:00:00 UTC, 1 January of the year 1.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

/// @brief Ticks at the Unix epoch (1970-01-01T00:00:00Z).
inline constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
/// @brief The last tick of the year 9999; later times are not accepted.
inline constexpr int64_t kMaxTicks = 3155378975999999999LL;

/// @brief The current UTC time in ticks.
[[nodiscard]] int64_t NowTicks() noexcept;
/// @brief Decimal digits only (no sign, at most `kMaxTicks`); none for any other text.
[[nodiscard]] std::optional<int64_t> ParseTicks(std::string_view text) noexcept;
/// @brief A readable UTC date and time, for example "2024-05-01 09:30:12 UTC".
[[nodiscard]] std::string TicksToUtcText(int64_t ticks);
/// @brief The same time in ISO 8601, for machines: "2024-05-01T09:30:12Z".
[[nodiscard]] std::string TicksToIso(int64_t ticks);

}  // namespace server

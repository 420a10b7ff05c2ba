/*
 * Converts between the system clock, decimal text and readable dates, all in ticks of 100
 * nanoseconds. Both text forms go through Format, which drops fractions of a second.
 */
#include "server/Ticks.h"

#include <chrono>
#include <cstdio>

namespace server {
namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsPerDay = 86'400;
}  // namespace

int64_t NowTicks() noexcept {
  using namespace std::chrono;
  auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return kUnixEpochTicks + since / 100;
}

std::optional<int64_t> ParseTicks(std::string_view text) noexcept {
  if (text.empty() || text.size() > 19) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    int digit = c - '0';
    // Tests before multiplying, so value never passes kMaxTicks or overflows, even with nineteen
    // digits.
    if (value > (kMaxTicks - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

namespace {

// The pattern must take a year as int, month and day as unsigned, then hour, minute and second as
// int.
std::string Format(int64_t ticks, const char* pattern) {
  using namespace std::chrono;
  // Clamping keeps the year within 1 to 9999, so it fits four digits.
  if (ticks < 0) ticks = 0;
  if (ticks > kMaxTicks) ticks = kMaxTicks;
  int64_t seconds = ticks / kTicksPerSecond;
  int64_t dayCount = seconds / kSecondsPerDay;
  int64_t inDay = seconds % kSecondsPerDay;
  // Day 0 is 1 January of year 1; day 719162, from kUnixEpochTicks, gives 1970-01-01.
  const sys_days firstDay{year{1} / January / 1};
  year_month_day date{firstDay + days{dayCount}};
  char text[40];
  std::snprintf(text, sizeof text, pattern, int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60));
  return text;
}

}  // namespace

std::string TicksToUtcText(int64_t ticks) {
  return Format(ticks, "%04d-%02u-%02u %02d:%02d:%02d UTC");
}

std::string TicksToIso(int64_t ticks) {
  return Format(ticks, "%04d-%02u-%02uT%02d:%02d:%02dZ");
}

}  // namespace server

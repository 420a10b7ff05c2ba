#include "hunt/WatchTimeText.h"

#include <cmath>
#include <cstdio>

namespace HuntingActivity {

std::string WatchTimeText(float seconds) {
  // Whole hundredths first, so the rounding is that of the decimal value the student sees.
  const double hundredths = std::round(std::fabs(static_cast<double>(seconds)) * 100.0);
  if (!std::isfinite(hundredths)) return ".00";
  char text[400];
  if (hundredths >= 1e15) {  // past any real look: no whole hundredths to count in
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(seconds));
    return text;
  }
  const long long whole = static_cast<long long>(hundredths / 100.0);
  const int fraction = static_cast<int>(hundredths - static_cast<double>(whole) * 100.0);
  if (whole == 0)
    std::snprintf(text, sizeof text, ".%02d", fraction);
  else
    std::snprintf(text, sizeof text, "%lld.%02d", whole, fraction);
  const bool negative = seconds < 0 && hundredths > 0;
  return negative ? "-" + std::string(text) : std::string(text);
}

}  // namespace HuntingActivity

#include "dive/LocationText.h"

#include <cmath>
#include <cstdio>

namespace {

// A coordinate that rounds to nothing reads as plain 0.0, never "-0.0".
double Tidy(float value) {
  const double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
  return rounded == 0.0 ? 0.0 : static_cast<double>(value);
}

}  // namespace

std::string LocationText(platform::Vector3 position) {
  char text[160];  // room for three of the largest floats
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", Tidy(position.x), Tidy(position.y),
                Tidy(position.z));
  return text;
}

#include "sites/NumberText.h"

#include <charconv>
#include <cmath>

std::string GeneralNumberText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) value = 0;  // no "-0"
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  std::string text(buffer, result.ptr);
  // Very large and very small numbers keep the exponent form, written with a capital E.
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

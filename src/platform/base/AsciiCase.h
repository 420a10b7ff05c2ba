#pragma once
// Letter case of codes, device names and labels: ASCII only, so UTF-8 text passes unharmed.

#include <string>

namespace platform {

/// @brief `text` with A-Z turned into a-z; every other byte unchanged.
[[nodiscard]] inline std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

/// @brief `text` with a-z turned into A-Z; every other byte unchanged.
[[nodiscard]] inline std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace platform

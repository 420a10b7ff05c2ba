#pragma once
// Comparing names the way a reader of Latin-script names expects, not by byte values: letters
// first by their base letter whatever their case or accents ("Ábrego" sorts with the A's,
// "Øberg" with the O's, "ß" as "ss"), hyphens and apostrophes not counted ("O'Brien" between
// "Oates" and "Ochoa"), blanks before letters ("de la Cruz" before "Dean"); then accents
// ("Zuniga" before "Zúñiga"), then case (lower before upper). Texts are UTF-8.

#include <string_view>

namespace platform {

/// @brief Negative when `a` sorts before `b`, positive when after, zero only for the same text.
/// Texts that differ only in ways a reader ignores still get a fixed order, so sorting is
/// repeatable.
[[nodiscard]] int CompareCultureAware(std::string_view a, std::string_view b);

/// @brief "Sorts before" by CompareCultureAware, for std::sort and friends.
struct CultureAwareLess {
  /// @brief True when `a` sorts before `b`.
  [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const {
    return CompareCultureAware(a, b) < 0;
  }
};

}  // namespace platform

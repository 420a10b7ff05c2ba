#pragma once
// Comparing names the way a reader expects, not by byte values, through ICU's collator at the
// root locale: letters first by their base letter whatever their case or accents ("Ábrego"
// sorts with the A's, "Øberg" with the O's, "ß" as "ss", "Đặng" with the D's), hyphens and
// apostrophes not counted ("O'Brien" between "Oates" and "Ochoa"), blanks before letters
// ("de la Cruz" before "Dean"); then accents ("Zuniga" before "Zúñiga"), then case (lower
// before upper). Latin letters come before Greek and Cyrillic ones. Texts are UTF-8.

#include <string_view>

namespace platform {

/// @brief Negative when `a` sorts before `b`, positive when after, zero only for the same text.
/// Texts that differ only in ways a reader ignores still get a fixed order (by their bytes), so
/// sorting is repeatable.
[[nodiscard]] int CompareCultureAware(std::string_view a, std::string_view b);

/// @brief "Sorts before" by CompareCultureAware, for std::sort and friends.
struct CultureAwareLess {
  /// @brief True when `a` sorts before `b`.
  [[nodiscard]] bool operator()(std::string_view a, std::string_view b) const {
    return CompareCultureAware(a, b) < 0;
  }
};

/// @brief How closely two names must agree to be taken as the same name.
enum class NameMatch {
  Letters,            ///< the same base letters: case, accents, hyphens, apostrophes ignored
  LettersAndAccents,  ///< the same letters and accents: only case (and hyphens, apostrophes)
                      ///< ignored
};

/// @brief Whether `a` and `b` name the same thing as CompareCultureAware reads them, ignoring
/// what `match` says a reader would overlook ("lia reefton" is "LIA REEFTON").
[[nodiscard]] bool SameName(std::string_view a, std::string_view b, NameMatch match);

}  // namespace platform

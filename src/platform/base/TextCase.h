#pragma once
// Letter case of what people type and read (names on the member list, class codes), by
// Unicode's case mapping at the root locale through ICU, so Cyrillic, Greek and Vietnamese
// names change case as Latin ones do. Codes, device names and labels that are ASCII by design
// use AsciiCase.h instead. Texts are UTF-8; a byte that is not UTF-8 reads as U+FFFD.

#include <string>
#include <string_view>

namespace platform {

/// @brief `text` in capitals: "lia reefton" gives "LIA REEFTON", "straße" "STRASSE",
/// "Иван" "ИВАН".
[[nodiscard]] std::string UpperCase(std::string_view text);

/// @brief `text` in small letters: "AB3CD" gives "ab3cd", "ΣΑΣ" "σας".
[[nodiscard]] std::string LowerCase(std::string_view text);

}  // namespace platform

#pragma once
// Numbers as the game shows them: the shortest form with up to seven significant digits, no
// trailing zeros, no decimal point for whole numbers, and always "." as the decimal point
// (27, 26.5, 8.1), whatever the machine's language settings.

#include <string>

/// @brief `value` in the game's general number format.
[[nodiscard]] std::string GeneralNumberText(float value);

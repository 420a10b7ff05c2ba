#pragma once
// How long a student looked at a hunt, as the teacher's journal receives it: two decimals and
// no digit before the point below one second (0.5 s reads ".50", nothing at all ".00",
// 12.345 s "12.35"), halves rounded away from zero.

#include <string>

namespace HuntingActivity {

/// @brief `seconds` written as "#.00".
[[nodiscard]] std::string WatchTimeText(float seconds);

}  // namespace HuntingActivity

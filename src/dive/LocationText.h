#pragma once
// Where something was, as the teacher dashboard's journal reads it: "(x, y, z)" with one
// decimal per coordinate, a comma and a blank between them.

#include <string>

#include "platform/base/Math.h"

/// @brief `position` written as "(1.5, -0.3, 12.0)".
[[nodiscard]] std::string LocationText(platform::Vector3 position);

#pragma once
// Where the classroom services write their diagnostic lines.

#include <functional>
#include <string_view>

namespace server {

/// @brief Receives one diagnostic line; an empty function writes nothing.
using LogFunction = std::function<void(std::string_view)>;

}  // namespace server

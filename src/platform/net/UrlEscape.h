#pragma once
// Text made safe for one part of an address (a query value, a path segment, a form value):
// everything but the unreserved letters, digits and "-._~" percent-encoded, UTF-8 byte by byte.

#include <string>
#include <string_view>

namespace platform {

/// @brief `text` percent-encoded for a URL: a blank becomes "%20", a slash "%2F".
[[nodiscard]] std::string EscapeURL(std::string_view text);

}  // namespace platform

/*
 * Percent-encodes text with libcurl and returns an empty string when that fails.
 */
#include "platform/net/UrlEscape.h"

#include <curl/curl.h>

namespace platform {

std::string EscapeURL(std::string_view text) {
  // For a length of 0 libcurl would call strlen, and a string_view need not end in a NUL.
  if (text.empty()) return {};
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (!escaped) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

}  // namespace platform

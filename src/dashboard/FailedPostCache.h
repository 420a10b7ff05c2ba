#pragma once
// The cache of dashboard reports that could not be delivered: one plain text in the preference
// store, the entries joined by "," with nothing around them, so that the re-send can wrap the
// whole text as a JSON array without reading it.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/net/WebRequest.h"

/// @brief The stored text of failed dashboard reports (main thread).
class FailedPostCache {
 public:
  /// @brief Preference name of the cache.
  static constexpr const char* PREF_NAME = "failedPosts";
  /// @brief Longest cache text kept (about 3,000 reports).
  static constexpr size_t MAX_LENGTH = 1024 * 1024;

  /// @brief The entry of a form request to the path `url`.
  [[nodiscard]] static std::string FormEntry(const std::string& url,
                                             const std::vector<platform::FormField>& formData);
  /// @brief The entry of an update request to the path `url` with body `data`.
  [[nodiscard]] static std::string UpdateEntry(const std::string& url, const std::string& data);

  /// @brief True when the cache entry exists (it may be empty).
  [[nodiscard]] static bool Exists();
  /// @brief The cache text; empty when there is none.
  [[nodiscard]] static std::string Text();
  /// @brief Appends `entry` and writes the store at once; false (logged) when the cache is full.
  static bool Append(const std::string& entry);
  /// @brief Removes what a successful re-send of `sent` delivered and keeps what was appended
  /// since; true when nothing is left (the entry is then deleted).
  static bool RemoveSent(const std::string& sent);
};

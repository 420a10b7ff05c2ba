#pragma once
// The cache of dashboard reports that could not be delivered: one plain text in the preference
// store, the entries joined by "," with nothing around them, so that the re-send can wrap the
// whole text as a JSON array without reading it. Appending costs the same however long the
// cache is (the store keeps an append as one change).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/WebRequest.h"

/// @brief The stored text of failed dashboard reports (main thread).
class FailedPostCache {
 public:
  /// @brief Preference name of the cache.
  static constexpr const char* PREF_NAME = "failedPosts";
  /// @brief Damaged entries are kept under this name followed by a number, one entry each.
  static constexpr const char* DAMAGED_PREFIX = "failedPosts-damaged-";
  /// @brief Longest cache text kept (about 3,000 reports): the whole cache goes out in one
  /// request, which must stay well inside what a dashboard takes.
  static constexpr size_t MAX_LENGTH = 1024 * 1024;

  /// @brief The entry of a form request to the path `url`.
  [[nodiscard]] static std::string FormEntry(const std::string& url,
                                             const std::vector<platform::FormField>& formData);
  /// @brief The entry of an update request to the path `url` with body `data`.
  [[nodiscard]] static std::string UpdateEntry(const std::string& url, const std::string& data);

  /// @brief True when the cache entry exists (it may be empty).
  [[nodiscard]] static bool Exists();
  /// @brief True when the cache holds at least one entry.
  [[nodiscard]] static bool HasEntries();
  /// @brief The cache text; empty when there is none.
  [[nodiscard]] static std::string Text();
  /// @brief Appends `entry` (written with the frame's other changes); false (logged) when the
  /// cache is full.
  static bool Append(const std::string& entry);
  /// @brief Removes what a successful re-send of `sent` delivered and keeps what was appended
  /// since; true when nothing is left (the entry is then deleted).
  static bool RemoveSent(const std::string& sent);

  /// @brief The entries of a cache text, split where a new entry begins. An entry cut short or
  /// text that is no entry comes out as a piece of its own. Views into `text`.
  [[nodiscard]] static std::vector<std::string_view> Split(std::string_view text);
  /// @brief True when `piece` is one whole entry: a JSON object with a "url" text and a
  /// "content" list.
  [[nodiscard]] static bool IsEntry(std::string_view piece);
  /// @brief Keeps a damaged entry under a name of its own (DAMAGED_PREFIX and a number) and logs
  /// it with its text; returns the name.
  static std::string SetAside(std::string_view piece);
  /// @brief Sets every damaged entry of the cache aside, so it cannot hold back the others;
  /// returns how many were.
  static size_t SetAsideDamagedEntries();
};

#pragma once
// The game's cache of reports it could not deliver, sent whole as {"data":[entries]}: reading
// it back into one request per entry.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/ReportRules.h"

namespace server {

/// @brief One entry of a backlog: the request it stands for, or why it cannot be read.
struct BacklogEntry {
  std::optional<ReportRequest> request;
  std::string error;  ///< set when `request` is empty
};

/// @brief Reads the wrapper {"data":[...]}. Each entry {"url":path,"content":[{"section":name,
/// "data":value},...]} is a form (POST); {"url":path,"content":[{"putData":"a=1&b=2"}]} is an
/// update (PUT). A text that does not parse as a whole (an entry cut short, a stray text) is
/// split where entries begin, so one damaged entry costs only itself; `split` says so. None,
/// with `error`, when no entry can be found at all.
[[nodiscard]] std::optional<std::vector<BacklogEntry>> ParseBacklog(std::string_view text,
                                                                    std::string* error,
                                                                    bool* split = nullptr);

}  // namespace server

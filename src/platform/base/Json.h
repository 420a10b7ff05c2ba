#pragma once
// JSON for the game: an object model that keeps member order, parsing that never throws, and the
// "value read as text" rule that answers from the dashboard and the sign-in services go through.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

/// @brief A JSON value whose objects keep their members in insertion order.
using Json = nlohmann::ordered_json;

/// @brief Parses `text`; nothing when it is not one valid JSON document.
[[nodiscard]] std::optional<Json> ParseJson(std::string_view text);

/// @brief The compact JSON text of `value`, every double quote turned into a blank, then trimmed.
[[nodiscard]] std::string TextOf(const Json& value);

/// @brief `TextOf` the member `member` of `obj`; empty when `obj` is no object or lacks it.
[[nodiscard]] std::string ValueAsText(const Json& obj, std::string_view member);

/// @brief `TextOf` the member `member` of `obj`, where a JSON null counts as no value: empty when
/// `obj` is no object, lacks the member, or holds null there (a name, never the word "null").
[[nodiscard]] std::string MemberText(const Json& obj, std::string_view member);

/// @brief `text` as the content of a JSON string: only `"`, `\` and control characters escaped.
[[nodiscard]] std::string JsonEscape(std::string_view text);

/// @brief `text` without leading and trailing white space (ASCII and Unicode blanks).
[[nodiscard]] std::string TrimWhiteSpace(std::string_view text);

}  // namespace platform

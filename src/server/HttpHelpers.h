#pragma once
// Reading form fields from requests and writing JSON answers, shared by the web handlers.

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "server/LogFunction.h"
#include "server/Records.h"

namespace server {

/// @brief Splits an "a=1&b=2" body into fields, decoding "+" and "%XX"; pieces without "=" are
/// fields with an empty value, empty pieces are skipped.
[[nodiscard]] Fields ParseUrlEncoded(std::string_view body);
/// @brief The fields of a form (multipart parts, or an url-encoded body; an update's body is
/// read as url-encoded whatever its type). None, with a 415 status, for other bodies.
[[nodiscard]] std::optional<Fields> ReadFormFields(const httplib::Request& request, int* status,
                                                   std::string* error);
/// @brief Answers `status` with `body` as compact JSON.
void ReplyJson(httplib::Response& response, int status, const nlohmann::ordered_json& body);
/// @brief Answers `status` with {"error": message}.
void ReplyError(httplib::Response& response, int status, std::string_view message);

}  // namespace server

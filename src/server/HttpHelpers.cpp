/*
 * Turns request bodies into name and value fields and writes JSON answers. ReadFormFields takes
 * multipart parts directly and passes url-encoded bodies to ParseUrlEncoded, which splits first
 * and decodes each piece afterwards; ReplyError builds its body and sends it through ReplyJson.
 */
#include "server/HttpHelpers.h"

namespace server {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%41" becomes 4 * 16 + 1 = 65, the letter A. Both digits must exist and be hexadecimal, or the
// percent sign is copied and the scan moves on by one.
std::string Decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += c;  // a stray "%" stays as it is
    }
  }
  return decoded;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

Fields ParseUrlEncoded(std::string_view body) {
  Fields fields;
  while (!body.empty()) {
    size_t amp = body.find('&');
    std::string_view piece = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (piece.empty()) continue;
    size_t equals = piece.find('=');
    if (equals == std::string_view::npos) {
      fields.emplace_back(Decode(piece), "");
    } else {
      // Only the first "=" splits, so "a=1=2" gives a the value "1=2". Decoding after the split
      // keeps an encoded "&" or "=" inside its field.
      fields.emplace_back(Decode(piece.substr(0, equals)), Decode(piece.substr(equals + 1)));
    }
  }
  return fields;
}

std::optional<Fields> ReadFormFields(const httplib::Request& request, int* status,
                                     std::string* error) {
  if (request.is_multipart_form_data()) {
    Fields fields;
    for (const auto& [name, part] : request.files) fields.emplace_back(name, part.content);
    return fields;
  }
  std::string type = request.get_header_value("Content-Type");
  // A prefix match, so a charset parameter after the type is accepted.
  if (StartsWith(type, "application/x-www-form-urlencoded") || request.method == "PUT") {
    return ParseUrlEncoded(request.body);
  }
  *status = 415;
  *error = "send the fields as multipart/form-data or application/x-www-form-urlencoded";
  return std::nullopt;
}

void ReplyJson(httplib::Response& response, int status, const nlohmann::ordered_json& body) {
  response.status = status;
  // Invalid UTF-8 is replaced; the default handler would throw.
  response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                       "application/json");
}

void ReplyError(httplib::Response& response, int status, std::string_view message) {
  nlohmann::ordered_json body;
  body["error"] = message;
  ReplyJson(response, status, body);
}

}  // namespace server

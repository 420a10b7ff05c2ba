#include "server/Backlog.h"

#include <nlohmann/json.hpp>

#include "server/HttpHelpers.h"

namespace server {
namespace {

using nlohmann::json;

BacklogEntry ReadEntry(const json& entry) {
  if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string() ||
      !entry.contains("content") || !entry["content"].is_array()) {
    return {std::nullopt, "an entry needs a \"url\" text and a \"content\" list"};
  }
  ReportRequest request;
  request.path = entry["url"].get<std::string>();
  const json& content = entry["content"];
  if (content.size() == 1 && content[0].is_object() && content[0].contains("putData")) {
    if (!content[0]["putData"].is_string()) return {std::nullopt, "\"putData\" must be a text"};
    request.method = "PUT";
    request.fields = ParseUrlEncoded(content[0]["putData"].get<std::string>());
    return {std::move(request), ""};
  }
  request.method = "POST";
  for (const json& field : content) {
    if (!field.is_object() || !field.contains("section") || !field["section"].is_string() ||
        !field.contains("data") || !field["data"].is_string()) {
      return {std::nullopt, "a form field needs a \"section\" text and a \"data\" text"};
    }
    request.fields.emplace_back(field["section"].get<std::string>(),
                                field["data"].get<std::string>());
  }
  return {std::move(request), ""};
}

}  // namespace

std::optional<std::vector<BacklogEntry>> ParseBacklog(std::string_view text, std::string* error) {
  json wrapper = json::parse(text, nullptr, false);
  if (wrapper.is_discarded()) {
    *error = "the \"data\" field is not JSON";
    return std::nullopt;
  }
  if (!wrapper.is_object() || !wrapper.contains("data") || !wrapper["data"].is_array()) {
    *error = "the \"data\" field must be {\"data\":[entries]}";
    return std::nullopt;
  }
  std::vector<BacklogEntry> entries;
  for (const json& entry : wrapper["data"]) entries.push_back(ReadEntry(entry));
  return entries;
}

}  // namespace server

/*
 * Turns the text of a backlog into a list of requests and error notes. ParseBacklog first parses
 * the text as a whole and passes each element of "data" to ReadEntry; only text that is not JSON
 * goes to SplitEntries, which cuts it where entries begin and parses the pieces separately. Both
 * ways keep an unreadable entry in the list as an error in its place, so the good entries around
 * it survive.
 */
#include "server/Backlog.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "server/HttpHelpers.h"

namespace server {
namespace {

using nlohmann::json;

BacklogEntry ReadEntry(const json& entry) {
  // The contains tests must come first: reading a missing key with [] from a const json is
  // undefined behaviour.
  if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string() ||
      !entry.contains("content") || !entry["content"].is_array()) {
    return {std::nullopt, "an entry needs a \"url\" text and a \"content\" list"};
  }
  ReportRequest request;
  request.path = entry["url"].get<std::string>();
  const json& content = entry["content"];
  // Only a list of exactly one item can be an update: [{"putData":"a=1&b=2"}] becomes a PUT with
  // the fields a and b. With a second item the list is read as a form, where an item lacking
  // "section" or "data" is refused.
  if (content.size() == 1 && content[0].is_object() && content[0].contains("putData")) {
    if (!content[0]["putData"].is_string()) return {std::nullopt, "\"putData\" must be a text"};
    request.method = "PUT";
    request.fields = ParseUrlEncoded(content[0]["putData"].get<std::string>());
    return {std::move(request), ""};
  }
  request.method = "POST";
  // One bad field rejects the whole entry, so no request goes on with part of its fields. Order
  // and repeated names are kept, and an empty list gives a POST without fields.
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

std::string_view Trim(std::string_view text) {
  // The cast matters: std::isspace is undefined for negative values, which bytes above 127 are
  // where char is signed.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::string Excerpt(std::string_view text) {
  constexpr size_t kShown = 60;
  std::string shown(text.substr(0, kShown));
  // Never cut a character in two: the excerpt goes back in a JSON answer.
  while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) {
    shown.pop_back();
  }
  // The loop has removed the trailing continuation bytes, so a lead byte now at the end has lost
  // the rest of its character and goes too. A text ending in the bytes C3 A9 loses both.
  if (!shown.empty() && static_cast<unsigned char>(shown.back()) >= 0xC0) shown.pop_back();
  return text.size() > kShown ? shown + "..." : shown;
}

// Where the JSON object at the start of `text` ends (one past its closing brace), or npos when
// it never closes.
size_t ObjectEnd(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // Braces and brackets share one depth and are not matched by kind; a wrong pairing is left
      // for json::parse to refuse. For {"a":"}"},x the result is 9, as the brace inside the string
      // does not count.
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The game writes every entry as {"url":"...: that text cannot occur inside a JSON string (its
// quotes would be escaped there), so each occurrence at the start or after a comma begins an
// entry even when the text around it is damaged.
std::optional<std::vector<BacklogEntry>> SplitEntries(std::string_view text, std::string* error) {
  constexpr std::string_view kStart = "{\"url\":\"";
  text = Trim(text);
  // Nine is the length of the wrapper's opening text; a text that has lost it is searched as it
  // stands.
  if (text.substr(0, 9) == "{\"data\":[") text.remove_prefix(9);
  text = Trim(text);
  std::vector<size_t> starts;
  for (size_t at = text.find(kStart); at != std::string_view::npos;
       at = text.find(kStart, at + 1)) {
    if (at == 0 || text[at - 1] == ',') starts.push_back(at);
  }
  if (starts.empty()) {
    *error = "the \"data\" field is not JSON and holds no entry";
    return std::nullopt;
  }
  std::vector<BacklogEntry> entries;
  if (!Trim(text.substr(0, starts[0])).empty()) {
    entries.push_back({std::nullopt, "damaged text before the first entry: " +
                                         Excerpt(text.substr(0, starts[0]))});
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    // Each start after the first follows a comma, so one less than the next start is that comma.
    size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : text.size();  // drop the comma
    std::string_view piece = text.substr(starts[i], end - starts[i]);
    size_t objectEnd = ObjectEnd(piece);
    // An object that never closes is made a discarded value, so it takes the same path as one that
    // json::parse refuses. The false argument makes the parser return such a value instead of
    // throwing.
    json entry = objectEnd == std::string_view::npos
                     ? json(json::value_t::discarded)
                     : json::parse(piece.substr(0, objectEnd), nullptr, false);
    if (entry.is_discarded()) {
      entries.push_back({std::nullopt, "a damaged entry (not JSON): " + Excerpt(piece)});
      continue;
    }
    entries.push_back(ReadEntry(entry));
    // objectEnd is a real position here, because npos led to the discarded branch above. A good
    // entry followed by stray text therefore gives two results: its request, then an error.
    std::string_view rest = Trim(piece.substr(objectEnd));
    if (!rest.empty() && rest.front() == ',') rest = Trim(rest.substr(1));
    // After the last entry, "]}" is only the end of the wrapper and not damage.
    bool wrapperEnd = i + 1 == starts.size() && rest == "]}";
    if (!rest.empty() && !wrapperEnd) {
      entries.push_back({std::nullopt, "damaged text between entries: " + Excerpt(rest)});
    }
  }
  return entries;
}

}  // namespace

std::optional<std::vector<BacklogEntry>> ParseBacklog(std::string_view text, std::string* error,
                                                      bool* split) {
  if (split != nullptr) *split = false;
  json wrapper = json::parse(text, nullptr, false);
  // Splitting is for text that is not JSON at all. Valid JSON of another shape is refused below
  // and leaves split false.
  if (wrapper.is_discarded()) {
    if (split != nullptr) *split = true;
    return SplitEntries(text, error);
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

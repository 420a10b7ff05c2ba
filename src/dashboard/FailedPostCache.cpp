#include "dashboard/FailedPostCache.h"

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsText.h"

using platform::Prefs;

namespace {

// The content of a JSON string: ordinary texts unchanged, a quote, a backslash or a control
// character escaped, and bytes that are no UTF-8 replaced so the re-send stays readable JSON.
// Every report builds its entry, so plain ASCII (nearly every value) is taken as it is.
void AppendJsonContent(std::string& out, const std::string& text) {
  bool plain = true;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  }
  if (plain) {
    out += text;
    return;
  }
  const std::string quoted =
      platform::Json(text).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  out.append(quoted, 1, quoted.size() - 2);
}

}  // namespace

std::string FailedPostCache::FormEntry(const std::string& url,
                                       const std::vector<platform::FormField>& formData) {
  size_t size = url.size() + 32;
  for (const auto& field : formData) size += field.name.size() + field.value.size() + 28;
  std::string entry;
  entry.reserve(size);
  entry += "{\"url\":\"";
  AppendJsonContent(entry, url);
  entry += "\",\"content\":[";
  for (size_t i = 0; i < formData.size(); ++i) {
    if (i > 0) entry += ",";
    entry += "{\"section\":\"";
    AppendJsonContent(entry, formData[i].name);
    entry += "\", \"data\":\"";
    AppendJsonContent(entry, formData[i].value);
    entry += "\"}";
  }
  entry += "]}";
  return entry;
}

std::string FailedPostCache::UpdateEntry(const std::string& url, const std::string& data) {
  std::string entry;
  entry.reserve(url.size() + data.size() + 40);
  entry += "{\"url\":\"";
  AppendJsonContent(entry, url);
  entry += "\",\"content\":[{\"putData\":\"";
  AppendJsonContent(entry, data);
  entry += "\"}]}";
  return entry;
}

bool FailedPostCache::Exists() {
  return Prefs::HasKey(PREF_NAME);
}

bool FailedPostCache::HasEntries() {
  return Prefs::GetStringLength(PREF_NAME) > 0;
}

std::string FailedPostCache::Text() {
  return Prefs::GetString(PREF_NAME, "");
}

bool FailedPostCache::Append(const std::string& entry) {
  // Past the bound, the reports already kept are worth more than the newest.
  if (Prefs::GetStringLength(PREF_NAME) + 1 + entry.size() > MAX_LENGTH) {
    platform::Log::Error(
        "*** ERROR: The failed-post cache is full; a dashboard report could not be cached. ***");
    return false;
  }
  return Prefs::AppendString(PREF_NAME, entry, ",");
}

bool FailedPostCache::RemoveSent(const std::string& sent) {
  const std::string now = Text();
  if (now == sent) {
    Prefs::SetString(PREF_NAME, "");
    Prefs::DeleteKey(PREF_NAME);
    return true;
  }
  if (now.compare(0, sent.size(), sent) == 0 && (sent.empty() || now[sent.size()] == ',')) {
    // Reports that failed while the re-send was in flight were appended after what was sent.
    Prefs::SetString(PREF_NAME, now.substr(sent.empty() ? 0 : sent.size() + 1));
  } else {
    // Changed some other way meanwhile: sending an entry twice is better than losing one.
    platform::Log::Warning(
        "*** The failed-post cache changed during its re-send; it is kept whole. ***");
  }
  return false;
}

// Inside an entry every quote of a name or value is escaped, so an unescaped quote followed by
// this can only be the start of the next entry.
std::vector<std::string_view> FailedPostCache::Split(std::string_view text) {
  static constexpr std::string_view kNext = ",{\"url\":\"";
  std::vector<std::string_view> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  for (size_t at = text.find(kNext, 1); at != std::string_view::npos;
       at = text.find(kNext, at + 1)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

bool FailedPostCache::IsEntry(std::string_view piece) {
  const auto entry = platform::ParseJson(piece);
  if (!entry || !entry->is_object()) return false;
  const auto url = entry->find("url");
  const auto content = entry->find("content");
  return url != entry->end() && url->is_string() && content != entry->end() && content->is_array();
}

std::string FailedPostCache::SetAside(std::string_view piece) {
  std::string name;
  for (int n = 1;; ++n) {
    name = DAMAGED_PREFIX + std::to_string(n);
    if (!Prefs::HasKey(name)) break;
  }
  const std::string text = platform::ReplaceInvalidUtf8(piece);
  Prefs::SetString(name, text);
  platform::Log::Error("*** ERROR: A damaged failed post was set aside as \"" + name +
                       "\": " + text + " ***");
  return name;
}

size_t FailedPostCache::SetAsideDamagedEntries() {
  if (!HasEntries()) return 0;
  const std::string text = Text();
  std::string kept;
  size_t damaged = 0;
  for (const std::string_view piece : Split(text)) {
    if (IsEntry(piece)) {
      kept += (kept.empty() ? "" : ",") + std::string(piece);
    } else {
      SetAside(piece);
      ++damaged;
    }
  }
  if (damaged > 0 && kept.empty())
    Prefs::DeleteKey(PREF_NAME);
  else if (damaged > 0)
    Prefs::SetString(PREF_NAME, kept);
  return damaged;
}

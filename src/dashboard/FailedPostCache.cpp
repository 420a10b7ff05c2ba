#include "dashboard/FailedPostCache.h"

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/storage/Prefs.h"

using platform::Prefs;

namespace {

// The content of a JSON string: ordinary texts unchanged, a quote, a backslash or a control
// character escaped, and bytes that are no UTF-8 replaced so the re-send stays readable JSON.
std::string JsonContent(const std::string& text) {
  const std::string quoted =
      platform::Json(text).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

std::string FailedPostCache::FormEntry(const std::string& url,
                                       const std::vector<platform::FormField>& formData) {
  std::string entry = "{\"url\":\"" + JsonContent(url) + "\",\"content\":[";
  for (size_t i = 0; i < formData.size(); ++i) {
    if (i > 0) entry += ",";
    entry += "{\"section\":\"" + JsonContent(formData[i].name) + "\", \"data\":\"" +
             JsonContent(formData[i].value) + "\"}";
  }
  return entry + "]}";
}

std::string FailedPostCache::UpdateEntry(const std::string& url, const std::string& data) {
  return "{\"url\":\"" + JsonContent(url) + "\",\"content\":[{\"putData\":\"" + JsonContent(data) +
         "\"}]}";
}

bool FailedPostCache::Exists() {
  return Prefs::HasKey(PREF_NAME);
}

std::string FailedPostCache::Text() {
  return Prefs::GetString(PREF_NAME, "");
}

bool FailedPostCache::Append(const std::string& entry) {
  std::string cache = Text();
  // The preference file is rewritten on every change and the whole cache goes out in one
  // request; past the bound, the reports already kept are worth more than the newest.
  if (cache.size() + 1 + entry.size() > MAX_LENGTH) {
    platform::Log::Error(
        "*** ERROR: The failed-post cache is full; a dashboard report was dropped. ***");
    return false;
  }
  if (!cache.empty()) cache += ",";
  cache += entry;
  Prefs::SetString(PREF_NAME, cache);
  Prefs::Save();
  return true;
}

bool FailedPostCache::RemoveSent(const std::string& sent) {
  const std::string now = Text();
  bool empty = false;
  if (now == sent) {
    Prefs::SetString(PREF_NAME, "");
    Prefs::DeleteKey(PREF_NAME);
    empty = true;
  } else if (now.compare(0, sent.size(), sent) == 0 && (sent.empty() || now[sent.size()] == ',')) {
    // Reports that failed while the re-send was in flight were appended after what was sent.
    Prefs::SetString(PREF_NAME, now.substr(sent.empty() ? 0 : sent.size() + 1));
  } else {
    // Changed some other way meanwhile: sending an entry twice is better than losing one.
    platform::Log::Warning(
        "*** The failed-post cache changed during its re-send; it is kept whole. ***");
  }
  Prefs::Save();
  return empty;
}

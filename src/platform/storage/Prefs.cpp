#include "platform/storage/Prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

using Value = std::variant<std::string, int, float>;

struct Store {
  std::map<std::string, Value, std::less<>> values;
  std::optional<fs::path> file;  // none: the store lives in memory only
  bool fileBehind = false;       // the last write failed; Save tries again
};

Store& TheStore() {
  static Store store;
  return store;
}

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

std::string ErrorText() {
  return std::strerror(errno);
}

fs::path TempPathFor(const fs::path& file) {
  return fs::path(file.string() + ".tmp");
}

std::string Serialise(const Store& store) {
  Json doc = Json::object();
  for (const auto& [name, value] : store.values) {
    if (const auto* s = std::get_if<std::string>(&value))
      doc[name] = *s;
    else if (const auto* i = std::get_if<int>(&value))
      doc[name] = *i;
    else
      doc[name] = static_cast<double>(std::get<float>(value));
  }
  return doc.dump(2) + "\n";
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The new content goes to a temporary file beside the old one, reaches the disk, and only then
// takes the old file's name: a crash at any point leaves either the old file or the new one.
bool ReplaceFile(const fs::path& file, std::string_view text) {
  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  const fs::path temp = TempPathFor(file);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    Log::Error("Could not write preferences to " + temp.string() + ": " + ErrorText());
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  std::string failure = ok ? std::string() : ErrorText();
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = ErrorText();
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    failure = ErrorText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Log::Error("Could not write preferences to " + file.string() + ": " + failure);
    return false;
  }
  // The rename itself lives in the folder; sync it so it survives a power cut too.
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void WriteThrough(Store& store) {
  if (!store.file) return;
  store.fileBehind = !ReplaceFile(*store.file, Serialise(store));
}

void Put(std::string_view name, Value value) {
  Store& store = TheStore();
  const auto it = store.values.find(name);
  if (it != store.values.end()) {
    if (SameValue(it->second, value)) return;  // nothing changed: no write
    it->second = std::move(value);
  } else {
    store.values.emplace(std::string(name), std::move(value));
  }
  WriteThrough(store);
}

template <typename T>
const T* Find(std::string_view name) {
  const Store& store = TheStore();
  const auto it = store.values.find(name);
  return it == store.values.end() ? nullptr : std::get_if<T>(&it->second);
}

bool IsUtf8(std::string_view text) {
  try {
    (void)Json(text).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

// Reads the stored values from `doc`; the reason it cannot when the file is not one of ours.
std::optional<std::string> ReadValues(const Json& doc,
                                      std::map<std::string, Value, std::less<>>& values) {
  if (!doc.is_object()) return "not a JSON object";
  for (const auto& [name, item] : doc.items()) {
    if (item.is_string()) {
      values[name] = item.get<std::string>();
    } else if (item.is_number_unsigned()) {
      const auto n = item.get<uint64_t>();
      if (n > static_cast<uint64_t>(INT_MAX)) return "\"" + name + "\" is out of range";
      values[name] = static_cast<int>(n);
    } else if (item.is_number_integer()) {
      const auto n = item.get<int64_t>();
      if (n < INT_MIN || n > INT_MAX) return "\"" + name + "\" is out of range";
      values[name] = static_cast<int>(n);
    } else if (item.is_number_float()) {
      const double d = item.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return "\"" + name + "\" is out of range";
      values[name] = static_cast<float>(d);
    } else {
      return "\"" + name + "\" is neither text nor number";
    }
  }
  return std::nullopt;
}

// A free name beside `file` to keep an unreadable copy under.
fs::path AsidePathFor(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + std::to_string(Clock::UtcTicks());
  fs::path aside = base;
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

}  // namespace

void Prefs::SetString(std::string_view name, std::string_view value) {
  if (!IsUtf8(value)) {
    Log::Error("Preference \"" + std::string(name) + "\" not stored: its text is not UTF-8");
    return;
  }
  Put(name, std::string(value));
}

std::string Prefs::GetString(std::string_view name, std::string_view defaultValue) {
  const auto* s = Find<std::string>(name);
  return s ? *s : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view name, int value) {
  Put(name, value);
}

int Prefs::GetInt(std::string_view name, int defaultValue) {
  const auto* i = Find<int>(name);
  return i ? *i : defaultValue;
}

void Prefs::SetFloat(std::string_view name, float value) {
  if (!std::isfinite(value)) {
    Log::Error("Preference \"" + std::string(name) + "\" not stored: the value is not finite");
    return;
  }
  Put(name, value);
}

float Prefs::GetFloat(std::string_view name, float defaultValue) {
  const auto* f = Find<float>(name);
  return f ? *f : defaultValue;
}

bool Prefs::HasKey(std::string_view name) {
  return TheStore().values.contains(name);
}

void Prefs::DeleteKey(std::string_view name) {
  Store& store = TheStore();
  const auto it = store.values.find(name);
  if (it == store.values.end()) return;
  store.values.erase(it);
  WriteThrough(store);
}

void Prefs::DeleteAll() {
  Store& store = TheStore();
  if (store.values.empty()) return;
  store.values.clear();
  WriteThrough(store);
}

bool Prefs::Save() {
  Store& store = TheStore();
  if (store.file && store.fileBehind) WriteThrough(store);
  return !store.fileBehind;
}

void Prefs::UseMemory() {
  TheStore() = Store{};
}

bool Prefs::UseFile(const fs::path& path) {
  Store& store = TheStore();
  store = Store{};
  store.file = path;

  // A temporary file is only ever left by a write that did not finish; the file it was meant to
  // replace is still whole.
  std::error_code ec;
  const fs::path temp = TempPathFor(path);
  if (fs::exists(fs::symlink_status(temp, ec))) {
    if (fs::remove(temp, ec))
      Log::Info("Removed an unfinished preferences write: " + temp.string());
    else
      Log::Warning("Could not remove " + temp.string() + ": " + ec.message());
  }

  if (!fs::exists(path, ec)) return true;

  std::string failure;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  if (in && (content << in.rdbuf(), !in.bad())) {
    std::map<std::string, Value, std::less<>> values;
    if (const auto doc = ParseJson(content.str())) {
      if (const auto reason = ReadValues(*doc, values)) {
        failure = *reason;
      } else {
        store.values = std::move(values);
        return true;
      }
    } else {
      failure = "not valid JSON";
    }
  } else {
    failure = "could not be read";
  }

  const fs::path aside = AsidePathFor(path);
  fs::rename(path, aside, ec);
  if (ec) {
    // Writing now would destroy the only copy; this run's changes stay in memory instead.
    store.file.reset();
    Log::Error("Preferences file " + path.string() + " is unusable (" + failure +
               ") and could not be moved aside (" + ec.message() +
               "); preferences of this run will not be kept");
    return false;
  }
  Log::Error("Preferences file " + path.string() + " is unusable (" + failure +
             "); kept aside as " + aside.string() + ", starting with empty preferences");
  return false;
}

fs::path Prefs::DefaultPath() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (home && *home) base = fs::path(home) / ".local" / "share";
  }
  return base / "reefscope" / "prefs.json";
}

}  // namespace platform

/*
 * Keeps all values in one map in memory, so reading a value never touches the disk, and writes
 * changes down as log lines. A setter applies its change to the map and Record queues the line;
 * Flush appends the queued lines to the log and asks the disk worker for a sync, whose ticket
 * later releases the WhenDurable callbacks. Once the log is large, MaybeCompact moves it aside and
 * the worker writes a snapshot from a copy of the map. UseFile goes the other way, reading the
 * snapshot and then the logs. The store has no lock and belongs to the main thread.
 */
#include "platform/storage/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/base/Clock.h"
#include "platform/base/FileText.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/storage/DiskWorker.h"
#include "platform/storage/PrefsText.h"
#include "platform/storage/RecordJournal.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// A new snapshot is written once the log is larger than this and than the last snapshot, so
// the work of writing snapshots stays in proportion to what was changed.
constexpr uint64_t kCompactAfterBytes = 64 * 1024;

// What a snapshot written by the disk worker tells the main thread.
struct Compaction {
  // Set before the job is queued and cleared as its last step, so a finished job has already left
  // its snapshot size.
  std::atomic<bool> running{false};
  // Zero means no news: MaybeCompact takes the size with exchange(0), so each finished snapshot is
  // counted once.
  std::atomic<uint64_t> snapshotBytes{0};
};

// One object holds the whole state, so UseMemory and UseFile can switch stores by assigning a
// fresh one.
struct Store {
  PrefValues values;
  std::optional<fs::path> file;  // none: the store lives in memory only
  // Opened by the first write that needs it; null again once the file has been renamed or removed.
  std::shared_ptr<AppendFile> log;
  std::string pending;    // log lines of changes not yet written
  bool behind = false;    // the last write failed; the next one tries again
  bool cutWrite = false;  // and may have left half a line: the next write starts a new one
  // Set when the log could not be moved aside; writes then go on into the current log.
  bool compactionBlocked = false;
  uint64_t snapshotBytes = 0;
  uint64_t lastSync = 0;  // the disk worker's ticket for the last fdatasync of the log
  std::shared_ptr<Compaction> compaction = std::make_shared<Compaction>();
  // Flush moves these to `durable` once the changes before them are written, with the ticket of
  // the sync that covers those changes.
  std::vector<std::function<void()>> untimed;                       // since the last write
  std::vector<std::pair<uint64_t, std::function<void()>>> durable;  // each with its ticket
  PrefsStats stats;
};

// Never destroyed, like the disk worker: what closes during the program's exit may still use it.
Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

fs::path LogPath(const fs::path& file) {
  return fs::path(file.string() + ".log");
}

fs::path OldLogPath(const fs::path& file) {
  return fs::path(file.string() + ".log.1");
}

// While no engine exists, every change counts as made outside a frame and is written at once.
bool InFrame() {
  return Engine::Exists() && Engine::Current().inFrame();
}

// Floats are compared by their bits, because == takes 0.0 and -0.0 as equal and the change of sign
// would not be stored. Another type is a change too: int 1 and float 1.0 differ.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

// Due callbacks are first moved out and then run, since one that flushes the store changes
// `durable` and would spoil the iterator. With 7 finished, tickets 5 and 7 run in their order and
// 8 stays.
void RunDurableCallbacks(Store& store) {
  const uint64_t finished = DiskWorker::Instance().Finished();
  std::vector<std::function<void()>> ready;
  auto& waiting = store.durable;
  for (auto it = waiting.begin(); it != waiting.end();) {
    if (it->first <= finished) {
      ready.push_back(std::move(it->second));
      it = waiting.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& then : ready) then();
}

// The rename splits the changes cleanly: what the old log holds is also in the map copied below,
// and whatever comes later goes to a new log. This needs `pending` to be empty, as it is after a
// successful write.
void MaybeCompact(Store& store) {
  if (store.compaction->running || store.compactionBlocked) return;
  const uint64_t logBytes = store.log ? store.log->size() : 0;
  if (const uint64_t written = store.compaction->snapshotBytes.exchange(0); written > 0)
    store.snapshotBytes = written;
  // Both limits must be reached: beside a 200 KiB snapshot a log of 100 KiB waits, beside one of
  // 10 KiB a log of 64 KiB is enough.
  if (logBytes < kCompactAfterBytes || logBytes < store.snapshotBytes) return;
  const fs::path file = *store.file;
  const fs::path old = OldLogPath(file);
  std::error_code ec;
  // A log kept from an earlier snapshot that did not finish must never be overwritten.
  if (fs::exists(old, ec) || ::rename(LogPath(file).c_str(), old.c_str()) != 0) {
    store.compactionBlocked = true;
    Log::Warning("Preferences: " + old.string() + " is in the way; no new snapshot this run");
    return;
  }
  store.log.reset();  // the next write starts the new log
  store.compaction->running = true;
  ++store.stats.compactions;
  // A full copy, because the main thread goes on changing the map while the worker reads.
  auto values = std::make_shared<const PrefValues>(store.values);
  DiskWorker::Instance().Enqueue([file, old, values, compaction = store.compaction] {
    const std::string text = WriteSnapshot(*values);
    std::string error;
    // The old log is deleted only after the snapshot has replaced the file. Until then the old
    // snapshot, the old log and the new log together hold every written change.
    if (ReplaceFileDurably(file, text, &error)) {
      ::unlink(old.c_str());
      SyncFolder(file.parent_path());
      compaction->snapshotBytes = text.size();
    } else {
      DiskWorker::Instance().Report("Preferences: no new snapshot (" + error +
                                    "); the changes stay in " + old.string());
    }
    // Cleared after a failure too; the next MaybeCompact that gets past the size limits then finds
    // the old log in the way and blocks further snapshots.
    compaction->running = false;
  });
}

// Needs `store.file`. On failure `pending` is kept whole, so the next Flush sends the same lines
// again.
void WritePending(Store& store) {
  std::string error;
  if (!store.log) store.log = AppendFile::Open(LogPath(*store.file), false, &error);
  // The leading newline closes a half line left by a failed append; otherwise the first new line
  // would be glued to it and both would be lost in replay.
  const bool ok =
      store.log && store.log->Append(store.cutWrite ? "\n" + store.pending : store.pending, &error);
  if (!ok) {
    // Logged for the first failure in a row only, or a full disk would bring one message every
    // frame.
    if (!store.behind) Log::Error("Preferences not written (they stay in memory): " + error);
    store.behind = true;
    // Without an open log nothing was appended, so there is no half line to close.
    store.cutWrite = store.log != nullptr;
    return;
  }
  store.pending.clear();
  store.behind = false;
  store.cutWrite = false;
  ++store.stats.writes;
  // Asked for after the append, so that the ticket covers the lines just written, and before
  // MaybeCompact, which may let go of the log.
  store.lastSync = store.log->SyncLater();
  ++store.stats.syncs;
  MaybeCompact(store);
}

// The change must already be in the map: the flush may start a compaction, which copies the map
// and retires the log holding this line.
void Record(Store& store, const PrefChange& change) {
  if (!store.file) return;
  store.pending += ChangeLine(change);
  if (!InFrame()) Prefs::Flush();
}

void Put(std::string_view name, PrefValue value) {
  Store& store = TheStore();
  const auto it = store.values.find(name);
  if (it != store.values.end() && SameValue(it->second, value)) return;  // no change: no write
  PrefChange change{PrefChange::Kind::Set, std::string(name), std::move(value), {}, 0};
  ApplyChange(store.values, change);
  Record(store, change);
}

// Null for a missing name and for a value of another type alike, which is how the getters reach
// their defaults. The pointer goes into the map and holds only until that entry changes.
template <typename T>
const T* Find(std::string_view name) {
  const Store& store = TheStore();
  const auto it = store.values.find(name);
  return it == store.values.end() ? nullptr : std::get_if<T>(&it->second);
}

// A free name beside `file` to keep a damaged copy under.
fs::path AsidePathFor(const fs::path& file) {
  const std::string base = file.string() + ASIDE_MARK + std::to_string(Clock::UtcTicks());
  fs::path aside = base;
  std::error_code ec;
  // A second copy made at the same tick count gets "-1", a third "-2", so no earlier copy is
  // overwritten.
  for (int n = 1; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

// Runs before the store is replaced, so that no job of the old store is still working on files the
// next one may open.
void Drain() {
  Store& store = TheStore();
  if (store.file) Prefs::Flush();
  DiskWorker::Instance().Drain();
  DiskWorker::Instance().LogProblems();
}

}  // namespace

void Prefs::SetString(std::string_view name, std::string_view value) {
  // The JSON library throws on such text when a snapshot is written, so it must not get into the
  // map.
  if (!IsValidUtf8(value)) {
    Log::Error("Preference \"" + std::string(name) + "\" not stored: its text is not UTF-8");
    return;
  }
  Put(name, std::string(value));
}

std::string Prefs::GetString(std::string_view name, std::string_view defaultValue) {
  const auto* s = Find<std::string>(name);
  return s ? *s : std::string(defaultValue);
}

bool Prefs::AppendString(std::string_view name, std::string_view text, std::string_view separator) {
  if (!IsValidUtf8(text) || !IsValidUtf8(separator)) {
    Log::Error("Preference \"" + std::string(name) + "\" not extended: the text is not UTF-8");
    return false;
  }
  Store& store = TheStore();
  // The old length has to be read before ApplyChange extends the text. Adding "cd" with separator
  // "," to "ab" records a length of 2 and gives "ab,cd".
  PrefChange change{PrefChange::Kind::Append, std::string(name), std::string(text),
                    std::string(separator), GetStringLength(name)};
  ApplyChange(store.values, change);
  Record(store, change);
  return true;
}

size_t Prefs::GetStringLength(std::string_view name) {
  const auto* s = Find<std::string>(name);
  return s ? s->size() : 0;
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

std::vector<std::string> Prefs::Names() {
  std::vector<std::string> names;
  for (const auto& [name, value] : TheStore().values) names.push_back(name);
  return names;
}

void Prefs::DeleteKey(std::string_view name) {
  Store& store = TheStore();
  if (!store.values.contains(name)) return;
  PrefChange change{PrefChange::Kind::Delete, std::string(name), {}, {}, 0};
  ApplyChange(store.values, change);
  Record(store, change);
}

void Prefs::DeleteAll() {
  Store& store = TheStore();
  if (store.values.empty()) return;
  PrefChange change{PrefChange::Kind::DeleteAll, {}, {}, {}, 0};
  ApplyChange(store.values, change);
  Record(store, change);
}

void Prefs::Flush() {
  Store& store = TheStore();
  DiskWorker::Instance().LogProblems();
  // Callbacks run before the write, so changes they leave pending go out with it.
  RunDurableCallbacks(store);
  if (store.file && !store.pending.empty()) WritePending(store);
  if (store.behind) return;  // nothing waiting is on disk until a write succeeds
  // Ticket 0 counts as finished at once, which suits a store in memory. With a file and nothing
  // new to write, the last sync's ticket still makes callbacks wait for earlier changes.
  const uint64_t ticket = store.file ? store.lastSync : 0;
  for (auto& then : store.untimed) store.durable.emplace_back(ticket, std::move(then));
  store.untimed.clear();
}

bool Prefs::Save() {
  Flush();
  return !TheStore().behind;
}

bool Prefs::Sync(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Store& store = TheStore();
  // Callbacks run on the way write more (a journal's closings), so go round until all is still.
  for (int round = 0; round < 4; ++round) {
    // One round's Flush hands out tickets, the wait lets the worker reach them, and the next Flush
    // runs the callbacks. The limit of four ends a chain of callbacks that keep adding more.
    Flush();
    RecordJournal::FlushAll();
    // All rounds share one deadline, so each wait gets only the time the earlier ones left.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 ||
        !DiskWorker::Instance().WaitFor(DiskWorker::Instance().LastQueued(), left))
      return false;
    if (store.untimed.empty() && store.durable.empty() && store.pending.empty()) break;
  }
  Flush();
  return !store.behind && store.pending.empty();
}

bool Prefs::Close(std::chrono::milliseconds timeout) {
  if (!Sync(timeout)) return false;
  Store& store = TheStore();
  if (!store.file || !store.log) return true;
  DiskWorker::Instance().Drain();  // a snapshot still being written finishes first
  std::string error;
  // The logs may go only once this has succeeded. If the program stops right after it, replaying
  // both logs over the new snapshot gives the same values again.
  if (!ReplaceFileDurably(*store.file, WriteSnapshot(store.values), &error)) {
    Log::Error("Preferences: " + error + "; the log beside it keeps the changes");
    return false;
  }
  std::error_code ec;
  fs::remove(LogPath(*store.file), ec);
  fs::remove(OldLogPath(*store.file), ec);
  SyncFolder(store.file->parent_path());
  store.log.reset();
  return true;
}

// Takes at least two Flushes: one to give `then` a ticket and a later one to run it, even when
// nothing is waiting to be written.
void Prefs::WhenDurable(std::function<void()> then) {
  TheStore().untimed.push_back(std::move(then));
}

PrefsStats Prefs::Stats() {
  return TheStore().stats;
}

void Prefs::UseMemory() {
  Drain();
  // Everything of the old store goes, the counts and callbacks not yet run included.
  TheStore() = Store{};
  RecordJournal::ForgetMemory();
}

bool Prefs::UseFile(const fs::path& path) {
  Drain();
  Store& store = TheStore();
  store = Store{};
  store.file = path;

  // A temporary file is only ever left by a snapshot that did not finish; the file it was meant
  // to replace is still whole.
  std::error_code ec;
  const fs::path temp = TempPathFor(path);
  // symlink_status looks at the link itself, so a link that leads nowhere is found and removed
  // too.
  if (fs::exists(fs::symlink_status(temp, ec))) {
    if (fs::remove(temp, ec))
      Log::Info("Removed an unfinished preferences write: " + temp.string());
    else
      Log::Warning("Could not remove " + temp.string() + ": " + ec.message());
  }

  // Speaks of the snapshot alone; bad log lines are reported but do not make the result false.
  bool whole = true;
  std::optional<std::string> original;
  if (fs::exists(path, ec)) {
    original = ReadFileText(path);
    SnapshotRead read = original ? ReadSnapshot(*original) : SnapshotRead{};
    if (!original) read.damage = "could not be read";
    store.values = std::move(read.values);
    for (const PrefProblem& p : read.dropped)
      Log::Error("Preferences file " + path.string() + ": dropped \"" + p.name + "\" (" + p.why +
                 ")");
    if (read.damage)
      Log::Error("Preferences file " + path.string() + " is damaged (" + *read.damage +
                 "); kept what could be read");
    whole = !read.damage && read.dropped.empty();
    store.snapshotBytes = original ? original->size() : 0;
  }

  bool logs = false;
  // The older log comes first, because the later of two changes to one name has to win.
  for (const fs::path& log : {OldLogPath(path), LogPath(path)}) {
    if (!fs::exists(log, ec)) continue;
    logs = true;
    const auto text = ReadFileText(log);
    if (!text) {
      Log::Error("Preferences log " + log.string() + " could not be read");
      continue;
    }
    // A bad line is left out alone. Its text is cut to 400 bytes, which may split a character,
    // hence the replacement.
    ReplayLog(*text, store.values, [&](size_t line, std::string_view what, const std::string& why) {
      Log::Warning("Preferences log " + log.string() + " line " + std::to_string(line) +
                   " left out (" + why + "): " + ReplaceInvalidUtf8(what.substr(0, 400)));
    });
  }

  // The damaged bytes must be kept before the new snapshot below takes their place; if that fails,
  // the function leaves without writing one.
  if (!whole && original) {
    const fs::path aside = AsidePathFor(path);
    std::string error;
    if (!ReplaceFileDurably(aside, *original, &error)) {
      // The damaged file stays where it is; the next run reads the same members from it.
      Log::Error("Preferences file " + path.string() + " could not be kept aside: " + error);
      return false;
    }
    Log::Error("Preferences file " + path.string() + " kept aside as " + aside.string());
  }
  if (logs || !whole) {
    // One snapshot of what was read: the run starts with an empty log.
    const std::string text = WriteSnapshot(store.values);
    std::string error;
    if (ReplaceFileDurably(path, text, &error)) {
      // The older log goes first: left alone beside the new snapshot, it would put old values back
      // over newer ones.
      fs::remove(OldLogPath(path), ec);
      fs::remove(LogPath(path), ec);
      SyncFolder(path.parent_path());
      store.snapshotBytes = text.size();
    } else {
      Log::Error("Preferences: " + error + "; the log beside it stays in use");
    }
  }
  return whole;
}

std::optional<fs::path> Prefs::FilePath() {
  return TheStore().file;
}

fs::path Prefs::DefaultPath() {
  fs::path base;
  // A relative path is ignored, as the XDG rules ask; it would change with the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      // Without HOME the user database is asked. If that gives nothing either, the result is the
      // relative path "reefscope/prefs.json".
      const passwd* pw = ::getpwuid(::getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    if (home && *home) base = fs::path(home) / ".local" / "share";
  }
  return base / "reefscope" / "prefs.json";
}

std::vector<fs::path> Prefs::FilesKeptAside() {
  std::vector<fs::path> found;
  const auto& file = TheStore().file;
  if (!file) return found;
  const std::string prefix = file->filename().string() + ASIDE_MARK;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file->parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    const bool recovered = name.ends_with(RECOVERED_MARK);
    if (name.starts_with(prefix) && !recovered && !name.ends_with(".tmp") &&
        entry.is_regular_file())
      found.push_back(entry.path());
  }
  // The tick count follows a common prefix, so order by name is order by time while the counts
  // have equally many digits.
  std::sort(found.begin(), found.end());
  return found;
}

std::map<std::string, std::string> Prefs::ReadTextsKeptAside(const fs::path& file) {
  std::map<std::string, std::string> texts;
  const auto content = ReadFileText(file);
  if (!content) return texts;
  // `true` lets texts with bad bytes through in mended form; numbers are left out of the result.
  for (auto& [name, value] : ReadSnapshot(*content, true).values)
    if (auto* s = std::get_if<std::string>(&value)) texts.emplace(name, std::move(*s));
  return texts;
}

// The new ending takes the file out of FilesKeptAside. True means renamed; the folder's sync is
// still to come on the worker.
bool Prefs::MarkRecovered(const fs::path& file) {
  const fs::path marked = file.string() + RECOVERED_MARK;
  if (::rename(file.c_str(), marked.c_str()) != 0) {
    Log::Warning("Could not mark " + file.string() + " as recovered");
    return false;
  }
  DiskWorker::Instance().Enqueue([folder = file.parent_path()] { SyncFolder(folder); });
  return true;
}

}  // namespace platform

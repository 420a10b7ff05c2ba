#include "platform/storage/RecordJournal.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "platform/base/FileText.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/storage/DiskWorker.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/PrefsText.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// Once the file is larger than this, it is started afresh with only the records still open.
constexpr uint64_t kRewriteAfterBytes = 64 * 1024;

std::map<std::string, std::shared_ptr<std::string>>& MemoryJournals() {
  static std::map<std::string, std::shared_ptr<std::string>> journals;
  return journals;
}

// Never destroyed: a journal that closes while the program exits still finds it.
std::vector<RecordJournal*>& Journals() {
  static auto* journals = new std::vector<RecordJournal*>;
  return *journals;
}

bool InFrame() {
  return Engine::Exists() && Engine::Current().inFrame();
}

fs::path NewPathFor(const fs::path& path) {
  return fs::path(path.string() + ".new");
}

std::optional<uint64_t> ReadId(std::string_view text) {
  uint64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size() || id == 0) return std::nullopt;
  return id;
}

// The records one journal file opened and closed; ids are the file's own.
struct Lines {
  std::map<uint64_t, std::string> opened;
  std::set<uint64_t> closed;
  std::vector<std::string> damaged;
};

void ReadLines(std::string_view content, const std::string& source, Lines& out) {
  while (!content.empty()) {
    const size_t end = content.find('\n');
    const std::string_view line = content.substr(0, end);
    const bool cut = end == std::string_view::npos;
    content.remove_prefix(cut ? content.size() : end + 1);
    if (line.empty()) continue;
    if (!cut && line.starts_with("D ")) {
      if (const auto id = ReadId(line.substr(2))) {
        out.closed.insert(*id);
        continue;
      }
    }
    if (line.starts_with("D ")) continue;  // a closing cut off: its record is simply still open
    if (!cut && line.starts_with("A ")) {
      const size_t blank = line.find(' ', 2);
      const auto id =
          blank == std::string_view::npos ? std::nullopt : ReadId(line.substr(2, blank - 2));
      if (id && blank + 1 < line.size() && IsValidUtf8(line)) {
        out.opened.emplace(*id, std::string(line.substr(blank + 1)));
        continue;
      }
    }
    std::string text = ReplaceInvalidUtf8(line);
    Log::Warning("Journal " + source + ": a damaged line was set aside: " + text);
    out.damaged.push_back(std::move(text));
  }
}

}  // namespace

struct RecordJournal::Target {
  std::optional<fs::path> path;  // none: the journal lives in memory
  std::shared_ptr<AppendFile> file;
  std::shared_ptr<std::string> memory;
};

RecordJournal::RecordJournal(std::string fileName) : fileName_(std::move(fileName)) {
  Journals().push_back(this);
}

RecordJournal::~RecordJournal() {
  Flush();
  auto& all = Journals();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

RecordJournal::Opened RecordJournal::Open() {
  Opened opened;
  if (open_) return opened;
  open_ = true;
  target_ = std::make_shared<Target>();
  if (const auto prefs = Prefs::FilePath()) target_->path = prefs->parent_path() / fileName_;
  if (!target_->path) {
    auto& buffer = MemoryJournals()[fileName_];
    if (!buffer) buffer = std::make_shared<std::string>();
    target_->memory = buffer;
  }

  // The journal and a rewrite of it that a crash cut short share their ids; a file kept aside
  // has ids of its own, so its records are numbered anew after the others.
  Lines main;
  std::vector<fs::path> aside;
  std::vector<Lines> asideLines;
  if (target_->memory) {
    ReadLines(*target_->memory, fileName_, main);
  } else {
    const fs::path& path = *target_->path;
    std::error_code ec;
    for (const fs::path& file : {path, NewPathFor(path)}) {
      if (!fs::exists(file, ec)) continue;
      if (const auto content = ReadFileText(file))
        ReadLines(*content, file.string(), main);
      else
        Log::Error("Journal " + file.string() + " could not be read");
    }
    const std::string prefix = path.filename().string() + ASIDE_MARK;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(prefix) || name.ends_with(RECOVERED_MARK)) continue;
      const auto content = ReadFileText(entry.path());
      if (!content) continue;
      aside.push_back(entry.path());
      asideLines.emplace_back();
      ReadLines(*content, entry.path().string(), asideLines.back());
    }
  }

  std::set<std::string> seen;
  uint64_t highest = 0;
  for (auto& [id, text] : main.opened) {
    highest = std::max(highest, id);
    if (main.closed.contains(id) || !seen.insert(text).second) continue;
    records_.emplace(id, text);
    opened.open.push_back({id, std::move(text)});
  }
  for (const uint64_t id : main.closed) highest = std::max(highest, id);
  nextId_ = highest + 1;
  opened.damaged = std::move(main.damaged);
  for (Lines& lines : asideLines) {
    for (auto& [id, text] : lines.opened) {
      if (lines.closed.contains(id) || !seen.insert(text).second) continue;
      const uint64_t fresh = nextId_++;
      records_.emplace(fresh, text);
      opened.open.push_back({fresh, std::move(text)});
    }
    for (std::string& text : lines.damaged) opened.damaged.push_back(std::move(text));
  }

  StartAfresh();
  if (!aside.empty()) {
    // Marked only once the fresh journal holding their records is on disk.
    DiskWorker::Instance().Enqueue([aside] {
      for (const fs::path& file : aside) {
        const fs::path marked = file.string() + RECOVERED_MARK;
        if (::rename(file.c_str(), marked.c_str()) != 0)
          DiskWorker::Instance().Report("Could not mark " + file.string() + " as recovered");
      }
      if (!aside.empty()) SyncFolder(aside.front().parent_path());
    });
  }
  return opened;
}

// The journal holds only the records still open: they go into a new file, which takes the old
// one's name once it is on disk. Until then both are read as one, so no moment loses a record.
void RecordJournal::StartAfresh() {
  std::vector<std::pair<uint64_t, const std::string*>> ordered;
  for (const auto& [id, text] : records_) ordered.emplace_back(id, &text);
  std::sort(ordered.begin(), ordered.end());
  std::string content;
  for (const auto& [id, text] : ordered) content += "A " + std::to_string(id) + " " + *text + "\n";
  pending_.clear();  // the open records are all in `content`, the closed ones need no line
  if (target_->memory) {
    *target_->memory = std::move(content);
    return;
  }
  const fs::path& path = *target_->path;
  std::string error;
  auto fresh = AppendFile::Open(NewPathFor(path), true, &error);
  if (!fresh || !fresh->Append(content, &error)) {
    // The old file stays in use; nothing of it is lost.
    Log::Error("Journal " + path.string() + " not started afresh: " + error);
    if (!target_->file) target_->file = AppendFile::Open(path, false, &error);
    return;
  }
  target_->file = fresh;
  *rewriting_ = true;
  DiskWorker::Instance().Enqueue([fresh, path, flag = rewriting_] {
    fresh->SyncNow();
    if (::rename(NewPathFor(path).c_str(), path.c_str()) != 0)
      DiskWorker::Instance().Report("Journal " + path.string() + " could not take its new file");
    SyncFolder(path.parent_path());
    *flag = false;
  });
}

uint64_t RecordJournal::Add(std::string text) {
  if (!open_) return 0;
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  const uint64_t id = nextId_++;
  const std::string number = std::to_string(id);
  pending_.append("A ").append(number).append(" ").append(text).append("\n");
  records_.emplace(id, std::move(text));
  if (!InFrame()) Flush();
  return id;
}

const std::string* RecordJournal::Text(uint64_t id) const {
  const auto it = records_.find(id);
  return it == records_.end() ? nullptr : &it->second;
}

void RecordJournal::Done(uint64_t id) {
  if (records_.erase(id) == 0) return;
  pending_ += "D " + std::to_string(id) + "\n";
  if (!InFrame()) Flush();
}

void RecordJournal::DoneWhenPrefsDurable(uint64_t id) {
  std::weak_ptr<Target> alive = target_;
  Prefs::WhenDurable([this, alive, id] {
    if (!alive.expired()) Done(id);
  });
}

void RecordJournal::Write(std::string_view bytes) {
  unsynced_ = true;
  if (target_->memory) {
    target_->memory->append(bytes);
    return;
  }
  std::string error;
  if (!target_->file || !target_->file->Append(bytes, &error))
    Log::Error("Journal " + target_->path->string() + " not written: " + error);
}

void RecordJournal::Flush() {
  if (!open_) return;
  if (!pending_.empty()) {
    Write(pending_);
    pending_.clear();
  }
  if (unsynced_ && target_->file) target_->file->SyncLater();
  unsynced_ = false;
  const uint64_t size = target_->file ? target_->file->size() : target_->memory->size();
  if (size > kRewriteAfterBytes && !*rewriting_) StartAfresh();
}

void RecordJournal::FlushAll() {
  for (RecordJournal* journal : Journals()) journal->Flush();
}

void RecordJournal::ForgetMemory() {
  MemoryJournals().clear();
}

}  // namespace platform

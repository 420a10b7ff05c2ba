#pragma once
// A journal of records awaiting an outcome, in a file of its own beside the preference file
// (in memory while the preferences are). What a frame adds and closes reaches the operating
// system in one write at the frame's end, before the frame's web requests leave and before
// anything the frame did is seen; outside a frame at once. The disk worker then makes it survive
// a power cut, in order. The records a run leaves open (it was killed, or it quit before their
// outcome) are handed back by the next run's Open.
//   file lines:  "A <id> <text>" opens a record, "D <id>" closes it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class AppendFile;

/// @brief A record still open: its number in this journal and its text.
struct JournalRecord {
  uint64_t id = 0;
  std::string text;
};

/// @brief A journal of records awaiting an outcome (main thread).
class RecordJournal {
 public:
  /// @brief What Open found left by earlier runs.
  struct Opened {
    std::vector<JournalRecord> open;   ///< records still open, each text once; they stay open
    std::vector<std::string> damaged;  ///< lines that could not be read (already logged)
  };

  /// @brief A journal kept in the file `fileName` in the preference file's folder.
  explicit RecordJournal(std::string fileName);
  /// @brief Writes its pending closings.
  ~RecordJournal();
  RecordJournal(const RecordJournal&) = delete;
  RecordJournal& operator=(const RecordJournal&) = delete;

  /// @brief Reads the journal (also a copy a crash left mid-rewrite, and files of it kept aside,
  /// which are then marked recovered) and starts it afresh holding only the records still open.
  /// Call once, before anything is added.
  Opened Open();
  /// @brief True once Open has run.
  [[nodiscard]] bool isOpen() const noexcept { return open_; }
  /// @brief Adds a record, written with the frame's writes (outside a frame at once); returns
  /// its id. Line breaks in `text` become blanks (a record is one line). 0 when the journal is
  /// not open.
  uint64_t Add(std::string text);
  /// @brief The text of open record `id`; null when there is none. Non-owning: do not keep it
  /// past the record's closing.
  [[nodiscard]] const std::string* Text(uint64_t id) const;
  /// @brief Closes record `id`; the closing is written with the frame's writes.
  void Done(uint64_t id);
  /// @brief Closes record `id` once every preference change made so far is on disk (its
  /// outcome was stored there).
  void DoneWhenPrefsDurable(uint64_t id);
  /// @brief Records open now.
  [[nodiscard]] size_t OpenCount() const noexcept { return records_.size(); }
  /// @brief Writes what was added and closed and not yet written, in one write (at the end of
  /// each frame, or at once outside one), and asks the disk worker to make it durable.
  void Flush();

  /// @brief Flushes every open journal (the storage layer, at the end of each frame).
  static void FlushAll();
  /// @brief Forgets the in-memory journals (with the in-memory preference store).
  static void ForgetMemory();

 private:
  struct Target;
  void Write(std::string_view bytes);
  void StartAfresh();

  std::string fileName_;
  bool open_ = false;
  std::shared_ptr<Target> target_;
  std::unordered_map<uint64_t, std::string> records_;
  uint64_t nextId_ = 1;
  std::string pending_;  // lines of this frame, in the order they were made
  bool unsynced_ = false;
  std::shared_ptr<std::atomic<bool>> rewriting_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace platform

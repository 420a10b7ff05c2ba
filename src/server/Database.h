#pragma once
// The services' SQLite file: a few connections in WAL mode, each used by one thread at a time
// and keeping its prepared statements, so a request prepares nothing and waits for no other
// request's reading.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// @brief One statement of a connection. A statement from `Connection::Prepare` is the
/// connection's own, kept for next time: this object only resets it when it goes. Parameters
/// are bound by position (1-based).
class Statement {
 public:
  /// @brief Wraps `stmt` (null: a statement that failed to prepare; every step fails).
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt), failed_(stmt == nullptr) {}
  /// @brief Resets the statement and clears its bindings for its next use.
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// @brief Whether the text was prepared.
  [[nodiscard]] bool Ok() const noexcept { return stmt_ != nullptr; }
  /// @brief Binds an integer to parameter `index`.
  Statement& Bind(int index, int64_t value);
  /// @brief Binds a text (copied) to parameter `index`.
  Statement& Bind(int index, std::string_view value);
  /// @brief Binds null to parameter `index`.
  Statement& BindNull(int index);
  /// @brief Runs one step: true while a row is available. Failures read as no row and `Failed`.
  bool Next();
  /// @brief Runs the statement to its end; true when it finished without error.
  bool Run();
  /// @brief Whether a step failed.
  [[nodiscard]] bool Failed() const noexcept { return failed_; }
  /// @brief The integer of column `column` of the current row.
  [[nodiscard]] int64_t Int(int column) const;
  /// @brief The text of column `column` of the current row (empty for null).
  [[nodiscard]] std::string Text(int column) const;
  /// @brief Whether column `column` of the current row is null.
  [[nodiscard]] bool IsNull(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
};

/// @brief One SQLite connection and its kept statements; owns both. Used by one thread at a time.
class Connection {
 public:
  /// @brief Opens the file at `path` (which must exist) with the services' settings.
  static std::unique_ptr<Connection> Open(const std::string& path, std::string* error);
  /// @brief Finalizes the kept statements and closes.
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  /// @brief The kept statement for `sql`, prepared on its first use. `sql` must be fixed text
  /// of ours (values go in through `Bind`), so the kept set stays small.
  [[nodiscard]] Statement Prepare(std::string_view sql);
  /// @brief Runs statements that take no parameters; true on success.
  bool Exec(std::string_view sql, std::string* error = nullptr);
  /// @brief The row id of the last insertion on this connection.
  [[nodiscard]] int64_t LastInsertId() const;
  /// @brief The number of rows the last statement changed.
  [[nodiscard]] int Changes() const;
  /// @brief Whether a transaction is open (a failure the database cannot undo in part ends it).
  [[nodiscard]] bool InTransaction() const;
  /// @brief The connection's last error message.
  [[nodiscard]] std::string LastError() const;
  /// @brief Leaves copying the write-ahead log into the database to `Checkpoint`.
  void CheckpointByHand();
  /// @brief Copies what it can of the write-ahead log into the database without waiting for
  /// readers; the number of log pages still to copy.
  int Checkpoint();

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> kept_;
};

/// @brief The database file and a pool of connections to it; owns them.
class Database {
 public:
  /// @brief The use of one connection of the pool, given back when this goes. Non-owning.
  class Use {
   public:
    Use(Database& db, Connection* connection) : db_(&db), connection_(connection) {}
    ~Use();
    Use(Use&& other) noexcept : db_(other.db_), connection_(other.connection_) {
      other.connection_ = nullptr;
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Use& operator=(Use&&) = delete;
    /// @brief The connection; valid while this lives. Null when the database is closed.
    Connection* operator->() const noexcept { return connection_; }
    Connection& operator*() const noexcept { return *connection_; }
    [[nodiscard]] explicit operator bool() const noexcept { return connection_ != nullptr; }

   private:
    Database* db_;
    Connection* connection_;
  };

  /// @brief A closed database.
  Database() = default;
  /// @brief Closes every connection.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// @brief Opens (creating when absent) the database file at `path` with `connections`
  /// connections. The file and its companions (write-ahead log, shared memory) are readable by
  /// their owner only: they hold children's names and journals.
  bool Open(const std::string& path, std::string* error, size_t connections = 8);
  /// @brief Closes every connection (none may be in use).
  void Close();
  /// @brief Whether the database is open.
  [[nodiscard]] bool IsOpen() const;
  /// @brief A connection of the pool for the caller alone, waiting while all are in use. Do not
  /// take a second one while holding one.
  [[nodiscard]] Use Lock();
  /// @brief One more connection outside the pool, for a thread of its own (the report writer).
  [[nodiscard]] std::unique_ptr<Connection> OpenConnection(std::string* error) const;

 private:
  void GiveBack(Connection* connection);

  std::string path_;
  mutable std::mutex mutex_;  // guards free_ and all_
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> all_;
  std::vector<Connection*> free_;
};

/// @brief Begins an immediate transaction; rolls it back on destruction unless committed.
class Transaction {
 public:
  /// @brief Begins an immediate transaction on `connection`.
  explicit Transaction(Connection& connection);
  /// @brief Rolls back unless committed.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  /// @brief Whether the transaction began.
  [[nodiscard]] bool Began() const noexcept { return began_; }
  /// @brief Commits; true on success (after a failure the destructor rolls back).
  bool Commit();

 private:
  Connection& connection_;
  bool began_ = false;
  bool done_ = false;
};

}  // namespace server

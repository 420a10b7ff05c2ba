#pragma once
// A small owner of one SQLite connection: statements with bound parameters, transactions, and
// the lock that keeps the connection to one thread at a time.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// @brief One prepared statement; owns it. Parameters are bound by position (1-based).
class Statement {
 public:
  /// @brief Prepares `sql` on `db`; see `Ok`.
  Statement(sqlite3* db, std::string_view sql);
  /// @brief Finalizes the statement.
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// @brief Whether the text was prepared (an invalid statement fails every step).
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

/// @brief One SQLite connection in WAL mode; owns it. Callers hold `Lock()` around every use.
class Database {
 public:
  /// @brief A closed database.
  Database() = default;
  /// @brief Closes the connection.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// @brief Opens (creating when absent) the database file at `path`. The file and its
  /// companions (write-ahead log, shared memory) are readable by their owner only: they hold
  /// children's names and journals.
  bool Open(const std::string& path, std::string* error);
  /// @brief Closes the connection; later statements fail.
  void Close();
  /// @brief Whether a connection is open.
  [[nodiscard]] bool IsOpen() const noexcept { return db_ != nullptr; }
  /// @brief The lock every user of the connection holds while using it.
  [[nodiscard]] std::unique_lock<std::mutex> Lock() const { return std::unique_lock(mutex_); }
  /// @brief Runs statements that take no parameters; true on success.
  bool Exec(std::string_view sql, std::string* error = nullptr);
  /// @brief Prepares one statement.
  [[nodiscard]] Statement Prepare(std::string_view sql) { return Statement(db_, sql); }
  /// @brief The row id of the last insertion on this connection.
  [[nodiscard]] int64_t LastInsertId() const;
  /// @brief The number of rows the last statement changed.
  [[nodiscard]] int Changes() const;
  /// @brief The connection's last error message.
  [[nodiscard]] std::string LastError() const;

 private:
  sqlite3* db_ = nullptr;
  mutable std::mutex mutex_;
};

/// @brief Begins a transaction; rolls it back on destruction unless committed.
class Transaction {
 public:
  /// @brief Begins an immediate transaction on `db` (whose lock the caller holds).
  explicit Transaction(Database& db);
  /// @brief Rolls back unless committed.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  /// @brief Whether the transaction began.
  [[nodiscard]] bool Began() const noexcept { return began_; }
  /// @brief Commits; true on success (after a failure the destructor rolls back).
  bool Commit();

 private:
  Database& db_;
  bool began_ = false;
  bool done_ = false;
};

}  // namespace server

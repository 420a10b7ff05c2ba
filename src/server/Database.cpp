/*
 * Wraps SQLite in a pool of connections that threads borrow one at a time. Database::Lock hands
 * out a Use, whose destructor returns the connection and wakes a waiting thread. The borrowed
 * Connection prepares each SQL text once and lends it out as a Statement, which is bound, stepped
 * and then reset when it goes. A Statement or Transaction must therefore end before the Use it
 * came from. Errors are kept as flags or return values; nothing here throws on an SQLite failure.
 */
#include "server/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server {
namespace {

// SQLite gives the log and shared-memory files the mode of the database file, so the file is
// made (or mended) owner-only before SQLite first opens it.
bool KeepPrivate(const std::string& path, std::string* error) {
  // The mode given to `open` applies only when the file is created; the `fchmod` below covers a
  // file that already existed.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "cannot open the database \"" + path + "\": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  for (const char* companion : {"-wal", "-shm"}) {
    ::chmod((path + companion).c_str(), 0600);  // absent companions are simply not there yet
  }
  return true;
}

}  // namespace

// The prepared statement outlives this object, so it must be left ready for the next user. Without
// the reset, a half-read query would keep its read transaction open; without the clearing, old
// values could slip into a later run.
Statement::~Statement() {
  if (stmt_ != nullptr) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Statement& Statement::Bind(int index, int64_t value) {
  // A failed bind is remembered, and Next then refuses to step, so a chain of Bind calls needs
  // just one check at the end.
  if (stmt_ != nullptr && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (stmt_ != nullptr && sqlite3_bind_null(stmt_, index) != SQLITE_OK) failed_ = true;
  return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
  if (stmt_ != nullptr &&
      sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    failed_ = true;
  }
  return *this;
}

// False means either the end of the rows or an error; a reading loop must ask Failed afterwards to
// tell them apart.
bool Statement::Next() {
  if (stmt_ == nullptr || failed_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

bool Statement::Run() {
  while (Next()) {
  }
  return !failed_;
}

// Columns count from 0, unlike the parameters of Bind, which count from 1.
int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string Statement::Text(int column) const {
  // The text is fetched before its length, because the fetch may convert the value and so change
  // the byte count. Using the length also keeps zero bytes inside the text.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::unique_ptr<Connection> Connection::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  // Each connection serves one thread at a time (the pool sees to it), so SQLite's own locks
  // around every call are not needed.
  int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    if (error) *error = "cannot open the database \"" + path + "\": " + sqlite3_errstr(rc);
    // SQLite usually hands out a handle even when opening fails, and it must be closed as well.
    sqlite3_close_v2(db);
    return nullptr;
  }
  // A statement that meets another connection's lock retries for up to 5000 milliseconds before it
  // fails as busy.
  sqlite3_busy_timeout(db, 5000);
  // From here the object owns the handle, so the failure return below closes it.
  std::unique_ptr<Connection> connection(new Connection(db));
  // WAL lets readers go on while a report is written (and a second program, a backup or a look
  // with the sqlite3 tool, read too); FULL sync makes a report the game was told is recorded
  // survive a power cut.
  std::string failure;
  if (!connection->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                        "PRAGMA foreign_keys=ON;",
                        &failure)) {
    if (error) *error = "cannot set up the database \"" + path + "\": " + failure;
    return nullptr;
  }
  return connection;
}

Connection::~Connection() {
  // Statements are finalized first, since an unfinalized one would keep the closed handle alive.
  for (auto& [sql, stmt] : kept_) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

// The same SQL text gives the same underlying statement, so two Statement objects for one text
// must not be in use together: stepping or resetting one would disturb the other. A text that
// fails to prepare is not kept and is tried again next time.
Statement Connection::Prepare(std::string_view sql) {
  std::string key(sql);
  auto found = kept_.find(key);
  if (found != kept_.end()) return Statement(found->second);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return Statement(nullptr);
  }
  kept_.emplace(std::move(key), stmt);
  return Statement(stmt);
}

bool Connection::Exec(std::string_view sql, std::string* error) {
  std::string text(sql);
  char* message = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    if (error) *error = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
  }
  return true;
}

int64_t Connection::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Connection::Changes() const {
  return sqlite3_changes(db_);
}

bool Connection::InTransaction() const {
  return sqlite3_get_autocommit(db_) == 0;
}

std::string Connection::LastError() const {
  return sqlite3_errmsg(db_);
}

void Connection::CheckpointByHand() {
  sqlite3_wal_autocheckpoint(db_, 0);
}

int Connection::Checkpoint() {
  int logged = 0;
  int copied = 0;
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
  // With 120 pages in the log and 100 of them copied, the result is 20.
  return logged - copied;
}

Database::Use::~Use() {
  // A moved-from Use holds null, so the connection goes back once.
  if (connection_ != nullptr) db_->GiveBack(connection_);
}

Database::~Database() {
  Close();
}

bool Database::Open(const std::string& path, std::string* error, size_t connections) {
  Close();
  if (!KeepPrivate(path, error)) return false;
  // Connections gather in a local list first; if one fails to open, those before it close and the
  // database stays closed.
  std::vector<std::unique_ptr<Connection>> opened;
  for (size_t i = 0; i < std::max<size_t>(1, connections); ++i) {
    std::unique_ptr<Connection> connection = Connection::Open(path, error);
    if (!connection) return false;
    opened.push_back(std::move(connection));
  }
  std::lock_guard lock(mutex_);
  path_ = path;
  all_ = std::move(opened);
  for (auto& connection : all_) free_.push_back(connection.get());
  return true;
}

void Database::Close() {
  std::lock_guard lock(mutex_);
  // `free_` holds plain pointers into `all_`, so it is emptied before the connections are
  // destroyed.
  free_.clear();
  all_.clear();
  path_.clear();
}

bool Database::IsOpen() const {
  std::lock_guard lock(mutex_);
  return !all_.empty();
}

Database::Use Database::Lock() {
  std::unique_lock lock(mutex_);
  // The wait releases the mutex, so GiveBack can get in. A closed database also ends it, with a
  // null Use that the caller must test for.
  freed_.wait(lock, [this] { return !free_.empty() || all_.empty(); });
  if (all_.empty()) return Use(*this, nullptr);
  Connection* connection = free_.back();
  free_.pop_back();
  return Use(*this, connection);
}

void Database::GiveBack(Connection* connection) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(connection);
  }
  freed_.notify_one();
}

std::unique_ptr<Connection> Database::OpenConnection(std::string* error) const {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    // The path is copied under the lock and the file opened after it, so a slow opening does not
    // hold up the pool.
    path = path_;
  }
  if (path.empty()) {
    if (error) *error = "the database is not open";
    return nullptr;
  }
  return Connection::Open(path, error);
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  // IMMEDIATE takes the write lock at the start, so contention shows here and not halfway through
  // the work. Transactions do not nest: a second BEGIN on the same connection fails and leaves
  // `began_` false.
  began_ = connection_.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (began_ && !done_) connection_.Exec("ROLLBACK");
}

bool Transaction::Commit() {
  if (!began_ || done_) return false;
  // A failed COMMIT leaves `done_` false, which is what makes the destructor roll back.
  done_ = connection_.Exec("COMMIT");
  return done_;
}

}  // namespace server

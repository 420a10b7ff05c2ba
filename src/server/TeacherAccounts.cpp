/*
 * Keeps teacher accounts, the classes each may see, and signed-in sessions in three SQLite tables.
 * CreateSchema has to run before the other methods can work. Each method takes the database lock
 * for its own statements, and the slow passphrase hashing is done outside it. A session belongs to
 * an account or, when its account is NULL, to a token sign-in. Session secrets are handed out once
 * by OpenSession and stored only as hashes, so FindSession hashes what it is given and looks for
 * that.
 */
#include "server/TeacherAccounts.h"

#include "server/Crypto.h"
#include "server/Text.h"

namespace server {
namespace {

// IF NOT EXISTS leaves existing tables as they are, so a column changed here does not reach a
// database made earlier. NOCASE folds ASCII letters only: "Ana" and "ANA" clash, "É" and "é" do
// not. SQLite carries out the cascades only on connections with foreign keys turned on; they are
// what removes an account's sessions and class links along with it.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  passphrase TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS class_accounts(
  class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  PRIMARY KEY(class_id, account_id));
CREATE TABLE IF NOT EXISTS sessions(
  id INTEGER PRIMARY KEY,
  secret_hash TEXT NOT NULL UNIQUE,
  account_id INTEGER REFERENCES accounts(id) ON DELETE CASCADE,
  created_ticks INTEGER NOT NULL,
  seen_ticks INTEGER NOT NULL,
  agent TEXT NOT NULL,
  notice TEXT NOT NULL DEFAULT '');
)sql";

// Ticks are 100 nanoseconds: 10,000,000 a second times 60. A month's limit is about 2.6e13 ticks,
// far beyond 32 bits, so tick sums must stay in int64_t.
constexpr int64_t kTicksPerMinute = 600'000'000LL;
// A session left alone for half a day, or older than a month, signs in again.
constexpr int64_t kIdleLimit = 12 * 60 * kTicksPerMinute;
constexpr int64_t kAgeLimit = 30 * 24 * 60 * kTicksPerMinute;
// Becomes 64 hex digits as text, the length FindSession insists on.
constexpr size_t kSecretBytes = 32;
constexpr size_t kMinPassphraseBytes = 10;
// Applies when signing in as well as when making an account, so lowering it would shut out
// teachers with longer passphrases.
constexpr size_t kMaxPassphraseBytes = 1024;
constexpr size_t kMaxNameBytes = 60;
constexpr size_t kMaxAgentBytes = 200;

// Changing the prefix or the hash makes every stored session impossible to find, which signs
// everybody out.
std::string SecretHash(std::string_view secret) {
  return Sha256Hex("reefscope session:" + std::string(secret));
}

// Reads columns by position, so the order must match kSessionColumns. A NULL account is skipped,
// leaving accountId as SessionInfo starts it.
SessionInfo ReadSession(const Statement& row) {
  SessionInfo info;
  info.id = row.Int(0);
  if (!row.IsNull(1)) info.accountId = row.Int(1);
  info.accountName = row.Text(2);
  info.createdTicks = row.Int(3);
  info.seenTicks = row.Int(4);
  info.agent = row.Text(5);
  return info;
}

// The LEFT JOIN keeps token sessions, which have no account to match; a plain JOIN would lose
// them. The trailing space lets callers append a WHERE.
constexpr std::string_view kSessionColumns =
    "SELECT s.id, s.account_id, COALESCE(a.name, ''), s.created_ticks, s.seen_ticks, s.agent "
    "FROM sessions s LEFT JOIN accounts a ON a.id = s.account_id ";

}  // namespace

bool TeacherAccounts::CreateSchema(std::string* error) {
  auto use = db_.Lock();
  return use->Exec(kSchema, error);
}

// Runs the cheap checks first, then the name lookup, then the slow hash, and inserts last. Returns
// the new account's id.
std::optional<int64_t> TeacherAccounts::AddAccount(std::string_view name,
                                                   std::string_view passphrase,
                                                   std::string* error) {
  std::string ignored;
  // Lets callers pass null when they do not want the reason.
  if (error == nullptr) error = &ignored;
  std::string_view trimmed = TrimBlanks(name);
  if (trimmed.empty() || trimmed.size() > kMaxNameBytes || !IsValidUtf8(trimmed) ||
      !HasNoControlCharacters(trimmed)) {
    *error = "a teacher's name is 1 to 60 bytes of text without control characters";
    return std::nullopt;
  }
  if (passphrase.size() < kMinPassphraseBytes || passphrase.size() > kMaxPassphraseBytes) {
    *error = "a passphrase has at least 10 characters";
    return std::nullopt;
  }
  // Gives a clear message in the usual case. The lock is released between this lookup and the
  // insert, so if the same name is added meanwhile, the UNIQUE column refuses the second one and
  // the insert's error is reported.
  if (FindAccount(trimmed)) {
    *error = "there is already a teacher named \"" + std::string(trimmed) + "\"";
    return std::nullopt;
  }
  // Done before the lock is taken, so that other users of the database do not wait for the
  // hashing.
  std::optional<std::string> stored = HashPassphrase(passphrase, iterations_);
  if (!stored) {
    *error = "the system's random source failed; no account was made";
    return std::nullopt;
  }
  auto use = db_.Lock();
  Statement insert = use->Prepare("INSERT INTO accounts(name, passphrase) VALUES(?1, ?2)");
  insert.Bind(1, trimmed).Bind(2, *stored);
  if (!insert.Run()) {
    *error = "cannot add the teacher: " + use->LastError();
    return std::nullopt;
  }
  return use->LastInsertId();
}

bool TeacherAccounts::RemoveAccount(int64_t accountId) {
  auto use = db_.Lock();
  Statement remove = use->Prepare("DELETE FROM accounts WHERE id = ?1");
  remove.Bind(1, accountId);
  // False also when no account has this id, since then no row changes.
  return remove.Run() && use->Changes() > 0;
}

std::vector<AccountInfo> TeacherAccounts::Accounts() {
  auto use = db_.Lock();
  Statement query = use->Prepare("SELECT id, name FROM accounts ORDER BY name");
  std::vector<AccountInfo> accounts;
  while (query.Next()) accounts.push_back({query.Int(0), query.Text(1)});
  return accounts;
}

std::optional<AccountInfo> TeacherAccounts::FindAccount(std::string_view name) {
  auto use = db_.Lock();
  Statement query = use->Prepare("SELECT id, name FROM accounts WHERE name = ?1");
  // Trimmed as in AddAccount, and compared by the column's NOCASE rule, so " ana " finds "Ana".
  // The result carries the stored spelling.
  query.Bind(1, TrimBlanks(name));
  if (!query.Next()) return std::nullopt;
  return AccountInfo{query.Int(0), query.Text(1)};
}

std::optional<AccountInfo> TeacherAccounts::CheckPassphrase(std::string_view name,
                                                            std::string_view passphrase) {
  std::optional<AccountInfo> account;
  std::string stored;
  {
    // The inner block ends the query and gives up the lock before the slow check below.
    auto use = db_.Lock();
    Statement query = use->Prepare("SELECT id, name, passphrase FROM accounts WHERE name = ?1");
    query.Bind(1, TrimBlanks(name));
    if (query.Next()) {
      account = AccountInfo{query.Int(0), query.Text(1)};
      stored = query.Text(2);
    }
  }
  if (!account) {
    // The same slow work for a name that does not exist, so that timing tells no names.
    static const std::string kDecoy = HashPassphrase("decoy passphrase", iterations_).value_or("");
    (void)VerifyPassphrase(passphrase, kDecoy);
    return std::nullopt;
  }
  if (passphrase.size() > kMaxPassphraseBytes || !VerifyPassphrase(passphrase, stored)) {
    return std::nullopt;
  }
  return account;
}

// Giving a class twice keeps the single row and is not an error, thanks to OR IGNORE on the
// primary key.
bool TeacherAccounts::GiveClass(int64_t classId, int64_t accountId) {
  auto use = db_.Lock();
  Statement insert =
      use->Prepare("INSERT OR IGNORE INTO class_accounts(class_id, account_id) VALUES(?1, ?2)");
  insert.Bind(1, classId).Bind(2, accountId);
  return insert.Run();
}

// Succeeds even if the account did not have the class, because the number of changed rows is not
// looked at.
bool TeacherAccounts::TakeClass(int64_t classId, int64_t accountId) {
  auto use = db_.Lock();
  Statement remove =
      use->Prepare("DELETE FROM class_accounts WHERE class_id = ?1 AND account_id = ?2");
  remove.Bind(1, classId).Bind(2, accountId);
  return remove.Run();
}

// Takes the account first, whereas GiveClass and TakeClass take the class first. Both are int64_t,
// so the compiler will not notice a swap.
bool TeacherAccounts::MayTeach(int64_t accountId, int64_t classId) {
  auto use = db_.Lock();
  Statement query =
      use->Prepare("SELECT 1 FROM class_accounts WHERE class_id = ?1 AND account_id = ?2");
  query.Bind(1, classId).Bind(2, accountId);
  return query.Next();
}

std::vector<AccountInfo> TeacherAccounts::TeachersOf(int64_t classId) {
  auto use = db_.Lock();
  Statement query = use->Prepare(
      "SELECT a.id, a.name FROM accounts a JOIN class_accounts c ON c.account_id = a.id "
      "WHERE c.class_id = ?1 ORDER BY a.name");
  query.Bind(1, classId);
  std::vector<AccountInfo> accounts;
  while (query.Next()) accounts.push_back({query.Int(0), query.Text(1)});
  return accounts;
}

// Without an `accountId` this opens a token session. The returned secret is the only readable
// copy; if the random source or the insert fails, there is no session.
std::optional<std::string> TeacherAccounts::OpenSession(std::optional<int64_t> accountId,
                                                        std::string_view agent, int64_t nowTicks) {
  std::optional<std::string> secret = RandomHex(kSecretBytes);
  if (!secret) return std::nullopt;
  std::string_view shownAgent = agent.substr(0, kMaxAgentBytes);
  auto use = db_.Lock();
  // Each sign-in sweeps out the expired sessions of all accounts, which keeps the table from
  // growing. The limits are the same as in FindSession.
  Statement expire =
      use->Prepare("DELETE FROM sessions WHERE seen_ticks < ?1 OR created_ticks < ?2");
  expire.Bind(1, nowTicks - kIdleLimit).Bind(2, nowTicks - kAgeLimit);
  expire.Run();
  // ?3 is used twice, so a new session counts as seen at the moment it is made.
  Statement insert = use->Prepare(
      "INSERT INTO sessions(secret_hash, account_id, created_ticks, seen_ticks, agent) "
      "VALUES(?1, ?2, ?3, ?3, ?4)");
  insert.Bind(1, SecretHash(*secret));
  if (accountId) {
    insert.Bind(2, *accountId);
  } else {
    insert.BindNull(2);
  }
  // An agent that is not valid UTF-8 after the cut to 200 bytes is stored as an empty text.
  insert.Bind(3, nowTicks).Bind(4, IsValidUtf8(shownAgent) ? shownAgent : "");
  if (!insert.Run()) return std::nullopt;
  return secret;
}

std::optional<SessionInfo> TeacherAccounts::FindSession(std::string_view secret, int64_t nowTicks) {
  // A secret of another length cannot match, so it costs no hash or query.
  if (secret.size() != kSecretBytes * 2) return std::nullopt;
  auto use = db_.Lock();
  Statement query = use->Prepare(std::string(kSessionColumns) + "WHERE s.secret_hash = ?1");
  query.Bind(1, SecretHash(secret));
  if (!query.Next()) return std::nullopt;
  SessionInfo info = ReadSession(query);
  // Checked here too, because the sweep runs only at sign-ins. A session last seen 13 hours ago is
  // deleted and reported as not found; one seen exactly 12 hours ago still holds.
  if (info.seenTicks < nowTicks - kIdleLimit || info.createdTicks < nowTicks - kAgeLimit) {
    Statement expire = use->Prepare("DELETE FROM sessions WHERE id = ?1");
    expire.Bind(1, info.id);
    expire.Run();
    return std::nullopt;
  }
  // Seen 40 seconds ago writes nothing, 90 seconds ago does. The stored time can thus lag by up to
  // a minute, and the idle limit may strike that much early.
  if (nowTicks - info.seenTicks > kTicksPerMinute) {
    // Marked at most once a minute: a page view is not a write.
    Statement seen = use->Prepare("UPDATE sessions SET seen_ticks = ?1 WHERE id = ?2");
    seen.Bind(1, nowTicks).Bind(2, info.id);
    seen.Run();
    info.seenTicks = nowTicks;
  }
  return info;
}

// Newest first, with the id settling equal times. Token sessions need IS NULL, since in SQL a
// comparison with NULL by = is never true.
std::vector<SessionInfo> TeacherAccounts::SessionsOf(std::optional<int64_t> accountId) {
  auto use = db_.Lock();
  Statement query =
      use->Prepare(std::string(kSessionColumns) +
                   (accountId ? "WHERE s.account_id = ?1" : "WHERE s.account_id IS NULL") +
                   " ORDER BY s.created_ticks DESC, s.id DESC");
  if (accountId) query.Bind(1, *accountId);
  std::vector<SessionInfo> sessions;
  while (query.Next()) sessions.push_back(ReadSession(query));
  return sessions;
}

// The account is part of the condition, so an id that belongs to someone else's session deletes
// nothing and returns false.
bool TeacherAccounts::EndSession(int64_t sessionId, std::optional<int64_t> accountId) {
  auto use = db_.Lock();
  Statement remove =
      use->Prepare(accountId ? "DELETE FROM sessions WHERE id = ?1 AND account_id = ?2"
                             : "DELETE FROM sessions WHERE id = ?1 AND account_id IS NULL");
  remove.Bind(1, sessionId);
  if (accountId) remove.Bind(2, *accountId);
  return remove.Run() && use->Changes() > 0;
}

bool TeacherAccounts::EndTokenSessions() {
  auto use = db_.Lock();
  return use->Exec("DELETE FROM sessions WHERE account_id IS NULL");
}

// Replaces a notice still waiting, as a session holds one at a time.
void TeacherAccounts::SetNotice(int64_t sessionId, std::string_view notice) {
  auto use = db_.Lock();
  Statement update = use->Prepare("UPDATE sessions SET notice = ?1 WHERE id = ?2");
  update.Bind(1, notice).Bind(2, sessionId);
  update.Run();
}

// Reads and clears under one lock, so two requests at once cannot both get the notice. An unknown
// session gives an empty text.
std::string TeacherAccounts::TakeNotice(int64_t sessionId) {
  auto use = db_.Lock();
  Statement query = use->Prepare("SELECT notice FROM sessions WHERE id = ?1");
  query.Bind(1, sessionId);
  if (!query.Next()) return {};
  std::string notice = query.Text(0);
  // Most page views have nothing to clear, and this spares them a write.
  if (!notice.empty()) {
    Statement clear = use->Prepare("UPDATE sessions SET notice = '' WHERE id = ?1");
    clear.Bind(1, sessionId);
    clear.Run();
  }
  return notice;
}

}  // namespace server

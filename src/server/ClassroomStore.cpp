/*
 * Checks, stores and reads back classes, their rosters, activity progress and settings as SQLite
 * rows. CreateSchema has to run before the other calls, since their statements name its tables.
 * Adding or renaming validates the input before anything is written, and the Read helpers turn
 * result rows into records by column position. Public operations hold the database lock only while
 * they use the connection, so those built on other operations, such as AddMember and OpenProgress,
 * take it more than once. Changing a class's region or open activities raises its revision.
 */
#include "server/ClassroomStore.h"

#include <array>

#include "server/Crypto.h"
#include "server/Text.h"

namespace server {
namespace {

// IF NOT EXISTS makes this repeatable on a filled database, but it also means that a table already
// there keeps its old columns when the text here changes. UNIQUE on students.member_id limits a
// member to one progress record, which OpenProgress relies on. The primary key of refusals gives
// CountRefusal one row per class to update.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS settings(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS classes(
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  course_id TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL,
  region TEXT NOT NULL,
  hunt_open INTEGER NOT NULL, tag_open INTEGER NOT NULL,
  boat_open INTEGER NOT NULL, sites_open INTEGER NOT NULL,
  revision INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS members(
  id INTEGER PRIMARY KEY,
  class_id INTEGER NOT NULL REFERENCES classes(id),
  role TEXT NOT NULL CHECK(role IN ('student', 'teacher')),
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS members_by_class ON members(class_id);
CREATE TABLE IF NOT EXISTS students(
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  member_id INTEGER NOT NULL UNIQUE REFERENCES members(id),
  class_id INTEGER NOT NULL REFERENCES classes(id),
  hunt_done INTEGER NOT NULL DEFAULT 0, tag_done INTEGER NOT NULL DEFAULT 0,
  boat_done INTEGER NOT NULL DEFAULT 0, sites_done INTEGER NOT NULL DEFAULT 0,
  revision INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS refusals(
  class_id INTEGER PRIMARY KEY REFERENCES classes(id),
  count INTEGER NOT NULL,
  last_ticks INTEGER NOT NULL,
  last_reason TEXT NOT NULL);
)sql";

// Column names come only from these tables, never from a request.
constexpr std::array<std::string_view, 4> kOpenColumns{"hunt_open", "tag_open", "boat_open",
                                                       "sites_open"};

// ReadClass picks these columns by position, so a change in their order must be made there too.
// The trailing space lets a WHERE or ORDER BY be appended directly.
constexpr std::string_view kClassColumns =
    "SELECT id, code, course_id, title, region, hunt_open, tag_open, boat_open, sites_open, "
    "revision FROM classes ";

constexpr std::string_view kMemberColumns =
    "SELECT id, class_id, role, first_name, last_name FROM members ";

// ReadProgress expects the four done flags at positions 4 to 7 and the revision at 8.
constexpr std::string_view kProgressColumns =
    "SELECT id, uuid, member_id, class_id, hunt_done, tag_done, boat_done, sites_done, revision "
    "FROM students ";

// These limits count bytes, not characters: a name written in two-byte UTF-8 letters is full after
// 50 of them.
constexpr size_t kMaxNameBytes = 100;
constexpr size_t kMaxTitleBytes = 200;
constexpr size_t kMaxCourseIdBytes = 64;

bool IsPlainText(std::string_view text, size_t maxBytes) {
  return text.size() <= maxBytes && IsValidUtf8(text) && HasNoControlCharacters(text);
}

// Compares against ASCII ranges, so the result doesn't depend on the locale. Both letter cases
// pass because AddClass upper-cases the code afterwards.
bool IsClassCode(std::string_view code) {
  if (code.size() != 5) return false;
  for (char c : code) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

// Course ids travel unencoded inside the game's update bodies, so they keep to safe characters.
bool IsCourseId(std::string_view id) {
  if (id.empty() || id.size() > kMaxCourseIdBytes) return false;
  for (char c : id) {
    bool safe = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                c == '-' || c == '_' || c == '.';
    if (!safe) return false;
  }
  return true;
}

// Writes to error without a null check, so callers must pass a real string. The last name may be
// empty, but a first name made only of blanks is refused. Length is measured on the untrimmed
// text: 98 letters and three blanks make 101 bytes and fail.
bool CheckMember(const NewMember& member, std::string* error) {
  if (TrimBlanks(member.firstName).empty()) {
    *error = "a member needs a first name";
    return false;
  }
  if (!IsPlainText(member.firstName, kMaxNameBytes) ||
      !IsPlainText(member.lastName, kMaxNameBytes)) {
    *error = "member names must be UTF-8 text of at most 100 bytes without control characters";
    return false;
  }
  return true;
}

// The row must come from a kClassColumns query and stand on a result.
ClassInfo ReadClass(const Statement& row) {
  ClassInfo info;
  info.id = row.Int(0);
  info.code = row.Text(1);
  info.courseId = row.Text(2);
  info.title = row.Text(3);
  info.region = row.Text(4);
  // The flags follow the order of kOpenColumns, so i = 3 reads column 8, sites_open.
  for (size_t i = 0; i < 4; ++i) info.open[i] = row.Int(5 + static_cast<int>(i)) != 0;
  info.revision = row.Int(9);
  return info;
}

MemberInfo ReadMember(const Statement& row) {
  MemberInfo member;
  member.id = row.Int(0);
  member.classId = row.Int(1);
  // The CHECK on role admits just two words, so anything other than "teacher" is a student.
  member.role = row.Text(2) == "teacher" ? MemberRole::Teacher : MemberRole::Student;
  member.firstName = row.Text(3);
  member.lastName = row.Text(4);
  return member;
}

ProgressInfo ReadProgress(const Statement& row) {
  ProgressInfo info;
  info.studentId = row.Int(0);
  info.uuid = row.Text(1);
  info.memberId = row.Int(2);
  info.classId = row.Int(3);
  for (size_t i = 0; i < 4; ++i) info.done[i] = row.Int(4 + static_cast<int>(i)) != 0;
  info.revision = row.Int(8);
  return info;
}

}  // namespace

bool ClassroomStore::CreateSchema(std::string* error) {
  auto use = db_.Lock();
  return use->Exec(kSchema, error);
}

// Checks all of the input before taking the lock, then writes the class row and its members under
// one transaction. Any failure on the way returns before Commit. A code or course id that is
// already taken is found by the insert itself, through its UNIQUE constraint.
std::optional<int64_t> ClassroomStore::AddClass(const NewClass& newClass, std::string* error) {
  std::string ignored;
  // Gives the code below a string to write to when the caller wants no message.
  if (error == nullptr) error = &ignored;
  if (!IsClassCode(newClass.code)) {
    *error = "a class code is five letters or digits, not \"" + newClass.code + "\"";
    return std::nullopt;
  }
  // FindClassByCode upper-cases what it looks for, so the stored code must be upper-case as well.
  // It also makes ab12c and AB12C collide as duplicates.
  std::string code = AsciiUpper(newClass.code);
  std::string title(TrimBlanks(newClass.title));
  if (title.empty() || !IsPlainText(title, kMaxTitleBytes)) {
    *error = "class " + code + " needs a title of at most 200 bytes without control characters";
    return std::nullopt;
  }
  // Without a course id one is derived from the code: AB12C becomes course-ab12c, 12 characters
  // out of the 64 allowed.
  std::string courseId =
      newClass.courseId.empty() ? "course-" + AsciiLower(code) : newClass.courseId;
  if (!IsCourseId(courseId)) {
    *error = "class " + code + ": a course id is 1 to 64 letters, digits, '-', '_' or '.'";
    return std::nullopt;
  }
  // An empty region means the first of kRegions. A given one is stored in the form CanonicalRegion
  // returns, and none from there refuses the class.
  std::optional<std::string> region = newClass.region.empty()
                                          ? std::optional<std::string>(kRegions[0])
                                          : CanonicalRegion(newClass.region);
  if (!region) {
    *error = "class " + code + ": unknown region \"" + newClass.region + "\"";
    return std::nullopt;
  }
  for (const auto* list : {&newClass.teachers, &newClass.students}) {
    for (const NewMember& member : *list) {
      if (!CheckMember(member, error)) {
        *error = "class " + code + ": " + *error;
        return std::nullopt;
      }
    }
  }

  // The lock is declared before the transaction, so on every return the transaction object is
  // destroyed first, while the connection is still held.
  auto use = db_.Lock();
  Transaction transaction(*use);
  Statement insert = use->Prepare(
      "INSERT INTO classes(code, course_id, title, region, hunt_open, tag_open, boat_open, "
      "sites_open) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  insert.Bind(1, code).Bind(2, courseId).Bind(3, title).Bind(4, *region);
  for (int i = 0; i < 4; ++i) insert.Bind(5 + i, int64_t{newClass.open[size_t(i)] ? 1 : 0});
  // If the transaction did not begin, the insert is not run at all, so the class row can't be
  // written outside it.
  if (!transaction.Began() || !insert.Run()) {
    *error = "cannot add class " + code + ": " + use->LastError();
    return std::nullopt;
  }
  // Must be read before the roster goes in, because every member insert replaces the connection's
  // last id.
  int64_t classId = use->LastInsertId();
  // Teachers go in first and so normally get the lower ids, which puts them at the top of Members,
  // where rows are sorted by id.
  for (const auto& [role, list] : {std::pair{MemberRole::Teacher, &newClass.teachers},
                                   std::pair{MemberRole::Student, &newClass.students}}) {
    for (const NewMember& member : *list) {
      if (!InsertMember(*use, classId, role, member, error)) return std::nullopt;
    }
  }
  if (!transaction.Commit()) {
    *error = "cannot add class " + code + ": " + use->LastError();
    return std::nullopt;
  }
  return classId;
}

// Checks the name before looking up the class, so a bad name is reported even when the code is
// unknown too. FindClassByCode takes and releases the lock on its own before it is taken again
// here for the insert.
std::optional<int64_t> ClassroomStore::AddMember(std::string_view code, MemberRole role,
                                                 const NewMember& member, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (!CheckMember(member, error)) return std::nullopt;
  std::optional<ClassInfo> found = FindClassByCode(code);
  if (!found) {
    *error = "no class has the code \"" + std::string(code) + "\"";
    return std::nullopt;
  }
  auto use = db_.Lock();
  return InsertMember(*use, found->id, role, member, error);
}

// Expects the caller to hold the lock, to have passed the member through CheckMember and to supply
// a non-null error. It works on the caller's connection, so within AddClass the row belongs to the
// open transaction. Names are trimmed here, at the point of storage.
std::optional<int64_t> ClassroomStore::InsertMember(Connection& connection, int64_t classId,
                                                    MemberRole role, const NewMember& member,
                                                    std::string* error) {
  Statement insert = connection.Prepare(
      "INSERT INTO members(class_id, role, first_name, last_name) VALUES(?1,?2,?3,?4)");
  insert.Bind(1, classId)
      .Bind(2, role == MemberRole::Teacher ? "teacher" : "student")
      .Bind(3, TrimBlanks(member.firstName))
      .Bind(4, TrimBlanks(member.lastName));
  if (!insert.Run()) {
    *error = "cannot add " + member.firstName + ": " + connection.LastError();
    return std::nullopt;
  }
  return connection.LastInsertId();
}

bool ClassroomStore::RenameMember(int64_t classId, int64_t memberId, const NewMember& name,
                                  std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (!CheckMember(name, error)) return false;
  auto use = db_.Lock();
  Statement update = use->Prepare(
      "UPDATE members SET first_name = ?1, last_name = ?2 WHERE id = ?3 AND class_id = ?4");
  update.Bind(1, TrimBlanks(name.firstName))
      .Bind(2, TrimBlanks(name.lastName))
      .Bind(3, memberId)
      .Bind(4, classId);
  if (!update.Run()) {
    *error = "cannot rename: " + use->LastError();
    return false;
  }
  // An update that matches no row still succeeds, so the row count is what reveals a wrong id or a
  // member of another class. SQLite counts matched rows, so setting the same name again gives 1
  // and passes.
  if (use->Changes() == 0) {
    *error = "no such member in this class";
    return false;
  }
  return true;
}

// Deletes from the outermost dependents inward: reports, then the progress record, then the
// member. All three share one transaction. A member without reports gives 0, which is a success
// and differs from none.
std::optional<int64_t> ClassroomStore::RemoveMember(int64_t classId, int64_t memberId) {
  auto use = db_.Lock();
  Transaction transaction(*use);
  if (!transaction.Began()) return std::nullopt;
  // This ties the member to the class; the deletes below go by member id alone and depend on it.
  Statement find = use->Prepare("SELECT 1 FROM members WHERE id = ?1 AND class_id = ?2");
  find.Bind(1, memberId).Bind(2, classId);
  if (!find.Next()) return std::nullopt;
  // Has to run while the students row still exists, since the subquery finds the reports through
  // it.
  Statement reports = use->Prepare(
      "DELETE FROM reports WHERE student_id IN (SELECT id FROM students WHERE member_id = ?1)");
  reports.Bind(1, memberId);
  if (!reports.Run()) return std::nullopt;
  // Read right away, because the next delete overwrites the connection's change count.
  int64_t removed = use->Changes();
  Statement progress = use->Prepare("DELETE FROM students WHERE member_id = ?1");
  progress.Bind(1, memberId);
  Statement member = use->Prepare("DELETE FROM members WHERE id = ?1");
  member.Bind(1, memberId);
  if (!progress.Run() || !member.Run() || !transaction.Commit()) return std::nullopt;
  return removed;
}

// The first refusal of a class inserts a row with count 1. Later ones conflict on class_id and
// take the update branch, where count is the stored value and excluded is the row just offered, so
// a third refusal makes 3 and replaces the time and reason.
void ClassroomStore::CountRefusal(int64_t classId, std::string_view reason, int64_t nowTicks) {
  auto use = db_.Lock();
  Statement upsert = use->Prepare(
      "INSERT INTO refusals(class_id, count, last_ticks, last_reason) VALUES(?1, 1, ?2, ?3) "
      "ON CONFLICT(class_id) DO UPDATE SET count = count + 1, last_ticks = excluded.last_ticks, "
      "last_reason = excluded.last_reason");
  upsert.Bind(1, classId).Bind(2, nowTicks).Bind(3, reason);
  upsert.Run();
}

std::pair<int64_t, std::string> ClassroomStore::Refusals(int64_t classId) {
  auto use = db_.Lock();
  Statement query = use->Prepare("SELECT count, last_reason FROM refusals WHERE class_id = ?1");
  query.Bind(1, classId);
  if (!query.Next()) return {0, ""};
  return {query.Int(0), query.Text(1)};
}

// Appends the condition to the column list and lets bind fill in the values before the first step.
// The callers' conditions each test a unique column, so at most one row can match.
std::optional<ClassInfo> ClassroomStore::FindClassWhere(std::string_view condition,
                                                        const Binder& bind) {
  auto use = db_.Lock();
  Statement query = use->Prepare(std::string(kClassColumns) + std::string(condition));
  bind(query);
  if (!query.Next()) return std::nullopt;
  return ReadClass(query);
}

// Normalises the code the way it was stored: " ab12c " finds AB12C. The lambda may capture upper
// by reference because bind runs before FindClassWhere returns.
std::optional<ClassInfo> ClassroomStore::FindClassByCode(std::string_view code) {
  std::string upper = AsciiUpper(TrimBlanks(code));
  return FindClassWhere("WHERE code = ?1", [&](Statement& query) { query.Bind(1, upper); });
}

std::optional<ClassInfo> ClassroomStore::FindClassByCourseId(std::string_view courseId) {
  return FindClassWhere("WHERE course_id = ?1", [&](Statement& query) { query.Bind(1, courseId); });
}

std::optional<ClassInfo> ClassroomStore::FindClassById(int64_t classId) {
  return FindClassWhere("WHERE id = ?1", [&](Statement& query) { query.Bind(1, classId); });
}

std::vector<ClassInfo> ClassroomStore::Classes() {
  auto use = db_.Lock();
  Statement query = use->Prepare(std::string(kClassColumns) + "ORDER BY code");
  std::vector<ClassInfo> classes;
  while (query.Next()) classes.push_back(ReadClass(query));
  return classes;
}

std::vector<MemberInfo> ClassroomStore::Members(int64_t classId) {
  auto use = db_.Lock();
  Statement query = use->Prepare(std::string(kMemberColumns) + "WHERE class_id = ?1 ORDER BY id");
  query.Bind(1, classId);
  std::vector<MemberInfo> members;
  while (query.Next()) members.push_back(ReadMember(query));
  return members;
}

// Asking for both ids makes a member of another class come back as none.
std::optional<MemberInfo> ClassroomStore::FindMember(int64_t classId, int64_t memberId) {
  auto use = db_.Lock();
  Statement query = use->Prepare(std::string(kMemberColumns) + "WHERE id = ?1 AND class_id = ?2");
  query.Bind(1, memberId).Bind(2, classId);
  if (!query.Next()) return std::nullopt;
  return ReadMember(query);
}

// The activity's numeric value indexes kOpenColumns, so the enum must keep the same order and stay
// within 0 to 3.
bool ClassroomStore::SetActivityOpen(int64_t classId, Activity activity, bool open) {
  std::string column(kOpenColumns[static_cast<size_t>(activity)]);
  auto use = db_.Lock();
  // The last condition skips a flag that already has the wanted value. Opening an open activity at
  // revision 4 leaves it at 4, and the call still returns true.
  Statement update =
      use->Prepare("UPDATE classes SET " + column +
                   " = ?1, revision = revision + 1 WHERE id = ?2 AND " + column + " <> ?1");
  update.Bind(1, int64_t{open ? 1 : 0}).Bind(2, classId);
  return update.Run();
}

// Stores the text as given, so the caller passes the canonical spelling. As with activities, an
// unchanged region doesn't raise the revision.
bool ClassroomStore::SetRegion(int64_t classId, const std::string& region) {
  auto use = db_.Lock();
  Statement update = use->Prepare(
      "UPDATE classes SET region = ?1, revision = revision + 1 WHERE id = ?2 AND region <> ?1");
  update.Bind(1, region).Bind(2, classId);
  return update.Run();
}

std::optional<ProgressInfo> ClassroomStore::FindProgressWhere(std::string_view condition,
                                                              const Binder& bind) {
  auto use = db_.Lock();
  Statement query = use->Prepare(std::string(kProgressColumns) + std::string(condition));
  bind(query);
  if (!query.Next()) return std::nullopt;
  return ReadProgress(query);
}

std::optional<ProgressInfo> ClassroomStore::FindProgress(int64_t memberId) {
  return FindProgressWhere("WHERE member_id = ?1",
                           [&](Statement& query) { query.Bind(1, memberId); });
}

std::optional<ProgressInfo> ClassroomStore::FindProgressByUuid(std::string_view uuid) {
  return FindProgressWhere("WHERE uuid = ?1", [&](Statement& query) { query.Bind(1, uuid); });
}

// Looks for the record, inserts one if there is none, then reads it again. classId matters only
// for a new record; an existing one is found by member alone.
std::optional<ProgressInfo> ClassroomStore::OpenProgress(int64_t classId, int64_t memberId) {
  if (auto existing = FindProgress(memberId)) return existing;
  std::optional<std::string> uuid = NewUuid();
  if (!uuid) return std::nullopt;
  {
    // OR IGNORE: when two first requests race, the one that came second keeps the first uuid.
    auto use = db_.Lock();
    // The columns left out take their defaults: no activity done and revision 1.
    Statement insert = use->Prepare(
        "INSERT OR IGNORE INTO students(uuid, member_id, class_id) VALUES(?1, ?2, ?3)");
    insert.Bind(1, *uuid).Bind(2, memberId).Bind(3, classId);
    if (!insert.Run()) return std::nullopt;
  }
  // Reads the table instead of returning the uuid made above, which may have lost the race. The
  // inner block has released the lock by now, and FindProgress takes it again.
  return FindProgress(memberId);
}

std::optional<std::string> ClassroomStore::Setting(std::string_view key) {
  auto use = db_.Lock();
  Statement query = use->Prepare("SELECT value FROM settings WHERE key = ?1");
  query.Bind(1, key);
  if (!query.Next()) return std::nullopt;
  return query.Text(0);
}

// The primary key on key turns a second store of the same setting into an update, so there is one
// value per key.
bool ClassroomStore::SetSetting(std::string_view key, std::string_view value) {
  auto use = db_.Lock();
  Statement upsert = use->Prepare(
      "INSERT INTO settings(key, value) VALUES(?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  upsert.Bind(1, key).Bind(2, value);
  return upsert.Run();
}

}  // namespace server

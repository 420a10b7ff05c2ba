#pragma once
// Classes, rosters, progress records and settings of the classroom services, kept in SQLite.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Database.h"
#include "server/Records.h"

namespace server {

/// @brief The roster and progress side of the database. Non-owning user of `Database`; every
/// operation takes the database's lock itself, so it is safe from any thread.
class ClassroomStore {
 public:
  /// @brief Works on `db`, which must outlive the store.
  explicit ClassroomStore(Database& db) : db_(db) {}

  /// @brief Creates the tables when they are absent.
  bool CreateSchema(std::string* error);

  /// @brief Adds a class with its roster in one step; its id, or none with `error` set.
  std::optional<int64_t> AddClass(const NewClass& newClass, std::string* error);
  /// @brief Adds one member to the class with code `code`; the member's id, or none.
  std::optional<int64_t> AddMember(std::string_view code, MemberRole role, const NewMember& member,
                                   std::string* error);

  /// @brief Gives member `memberId` of class `classId` a new name; false with `error` otherwise.
  bool RenameMember(int64_t classId, int64_t memberId, const NewMember& name, std::string* error);
  /// @brief Removes member `memberId` of class `classId` with their progress record and every
  /// report of theirs, in one step; the number of reports removed, or none when there is no
  /// such member or the database failed.
  std::optional<int64_t> RemoveMember(int64_t classId, int64_t memberId);

  /// @brief Counts a report refused for class `classId` (its student is not in the class).
  void CountRefusal(int64_t classId, std::string_view reason, int64_t nowTicks);
  /// @brief How many reports were refused for the class, and the latest reason; {0, ""} if none.
  [[nodiscard]] std::pair<int64_t, std::string> Refusals(int64_t classId);

  /// @brief The class whose code is `code`, compared without regard to letter case.
  [[nodiscard]] std::optional<ClassInfo> FindClassByCode(std::string_view code);
  /// @brief The class whose course id is exactly `courseId`.
  [[nodiscard]] std::optional<ClassInfo> FindClassByCourseId(std::string_view courseId);
  /// @brief The class with record id `classId`.
  [[nodiscard]] std::optional<ClassInfo> FindClassById(int64_t classId);
  /// @brief Every class, by code.
  [[nodiscard]] std::vector<ClassInfo> Classes();
  /// @brief The class's members in the order they were added.
  [[nodiscard]] std::vector<MemberInfo> Members(int64_t classId);
  /// @brief The member `memberId` of the class `classId`.
  [[nodiscard]] std::optional<MemberInfo> FindMember(int64_t classId, int64_t memberId);

  /// @brief Opens or locks one activity for the class; false when the database failed.
  bool SetActivityOpen(int64_t classId, Activity activity, bool open);
  /// @brief Sets the class's region (one of `kRegions`); false when the database failed.
  bool SetRegion(int64_t classId, const std::string& region);

  /// @brief The member's progress record, created with a new uuid on first use.
  [[nodiscard]] std::optional<ProgressInfo> OpenProgress(int64_t classId, int64_t memberId);
  /// @brief The member's progress record if it exists.
  [[nodiscard]] std::optional<ProgressInfo> FindProgress(int64_t memberId);
  /// @brief The progress record with dashboard id `uuid`.
  [[nodiscard]] std::optional<ProgressInfo> FindProgressByUuid(std::string_view uuid);

  /// @brief A stored setting; none when absent.
  [[nodiscard]] std::optional<std::string> Setting(std::string_view key);
  /// @brief Stores a setting; false when the database failed.
  bool SetSetting(std::string_view key, std::string_view value);

 private:
  std::optional<int64_t> InsertMember(Connection& connection, int64_t classId, MemberRole role,
                                      const NewMember& member, std::string* error);
  // `condition` is fixed text of ours; every value goes in through `bind`.
  using Binder = std::function<void(Statement&)>;
  std::optional<ClassInfo> FindClassWhere(std::string_view condition, const Binder& bind);
  std::optional<ProgressInfo> FindProgressWhere(std::string_view condition, const Binder& bind);

  Database& db_;
};

}  // namespace server

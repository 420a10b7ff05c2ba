#pragma once
// Plain records the classroom services pass between storage, the web handlers and the game.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

/// @brief The four activities a class can open, in the game's order.
enum class Activity { Hunt = 0, Tag = 1, Boat = 2, Sites = 3 };

/// @brief Every activity, in the game's order (hunt, tag dive, boat, sites).
inline constexpr std::array<Activity, 4> kActivities{Activity::Hunt, Activity::Tag, Activity::Boat,
                                                     Activity::Sites};

/// @brief The activity's dashboard code: "vrhunt", "vrdive", "vrboat" or "vrsites".
[[nodiscard]] std::string_view ActivityCode(Activity activity) noexcept;
/// @brief The activity's scene name as the game shows it: "Hunt", "Tag", "Boat" or "Sites".
[[nodiscard]] std::string_view ActivityName(Activity activity) noexcept;
/// @brief The activity of a dashboard code (any letter case); none for any other text.
[[nodiscard]] std::optional<Activity> ActivityFromCode(std::string_view code) noexcept;

/// @brief The regions a class can study; new classes start in the first.
inline constexpr std::array<std::string_view, 3> kRegions{"EASTERN PACIFIC", "INDO-PACIFIC",
                                                          "EASTERN ATLANTIC"};
/// @brief The region named by `text` (any letter case) in its upper-case form; none otherwise.
[[nodiscard]] std::optional<std::string> CanonicalRegion(std::string_view text);

/// @brief Whether a class member is listed as a student or as a teacher.
enum class MemberRole { Student, Teacher };

/// @brief One member of a class's roster.
struct MemberInfo {
  int64_t id = 0;
  int64_t classId = 0;
  MemberRole role = MemberRole::Student;
  std::string firstName;
  std::string lastName;
  /// @brief First and last name with one blank between (no blank when one is empty).
  [[nodiscard]] std::string FullName() const;
};

/// @brief One class: its code, course, region and which activities its students may enter.
struct ClassInfo {
  int64_t id = 0;
  std::string code;      ///< upper case, as shown to the teacher
  std::string courseId;  ///< what the game sends as "courseId"
  std::string title;
  std::string region;
  std::array<bool, 4> open{};  ///< indexed by `Activity`
  int64_t revision = 0;        ///< grows whenever the region or an access flag changes
};

/// @brief A member's dashboard progress record, created on the member's first progress request.
struct ProgressInfo {
  int64_t studentId = 0;
  std::string uuid;
  int64_t memberId = 0;
  int64_t classId = 0;
  std::array<bool, 4> done{};  ///< indexed by `Activity`
  int64_t revision = 0;        ///< grows whenever a completion flag changes
};

/// @brief The kinds of report the game sends to the dashboard.
enum class ReportKind {
  InitDive,             ///< POST "/vrStartDive": the start panel is shown
  StartDive,            ///< PUT "/vrStartDive": the play session starts
  EndDive,              ///< PUT "/vrEndDive"
  PointComplete,        ///< POST "/vrPointComplete": the activity is done
  ViewedAnimation,      ///< a watched cone-snail hunt
  TaggedOrganism,       ///< a tagged organism
  ViewedBoatEquipment,  ///< examined boat equipment
  ViewedObservation,    ///< a read site observation
};

/// @brief The kind's stored name, for example "taggedOrganism".
[[nodiscard]] std::string_view ReportKindName(ReportKind kind) noexcept;
/// @brief The kind of a stored name; none for unknown names.
[[nodiscard]] std::optional<ReportKind> ReportKindFromName(std::string_view name) noexcept;

/// @brief Named text fields in the order they are kept.
using Fields = std::vector<std::pair<std::string, std::string>>;

/// @brief The value of the first field named `name`; null when there is none. Non-owning.
[[nodiscard]] const std::string* FindField(const Fields& fields, std::string_view name) noexcept;

/// @brief One report as the journal keeps it.
struct StoredReport {
  int64_t id = 0;
  ReportKind kind = ReportKind::InitDive;
  std::string sceneId;
  int64_t ticks = 0;  ///< when it happened: the game's time, or the arrival time when it sent none
  int64_t arrivalTicks = 0;  ///< when it reached the services
  Fields fields;
  bool viaBacklog = false;
};

/// @brief One line of a student's digital journal, in plain words.
struct JournalEntry {
  int64_t ticks = 0;     ///< when it happened, in 100-ns ticks since 0001-01-01 UTC
  std::string when;      ///< `ticks` as a readable UTC date and time
  std::string activity;  ///< "Hunt", "Tag", "Boat", "Sites", or the scene id as sent
  std::string kind;      ///< the report kind's name, for example "taggedOrganism"
  std::string text;      ///< for example "Tagged Clownfish, Primary Consumer, at (1.0, 2.0, 3.0)"
  std::string what;      ///< the same without the position: "Tagged Clownfish, Primary Consumer"
  std::string location;  ///< the position as sent, for example "(1.0, 2.0, 3.0)"; may be empty
  std::string diveId;    ///< the session it belongs to; empty for a completion
  bool late = false;     ///< it arrived from the device's backlog of undelivered reports
};

/// @brief A member to add to a class.
struct NewMember {
  std::string firstName;
  std::string lastName;
};

/// @brief A class to add, with its roster.
struct NewClass {
  std::string code;  ///< five letters or digits, matched without regard to case
  std::string title;
  std::string courseId;                                 ///< empty: made from the code
  std::string region;                                   ///< empty: the first region
  std::array<bool, 4> open{true, false, false, false};  ///< new classes may only enter the hunt
  std::vector<NewMember> teachers;
  std::vector<NewMember> students;
};

/// @brief Splits "First Last Name" at the first blank: {"First", "Last Name"}.
[[nodiscard]] NewMember SplitFullName(std::string_view fullName);

}  // namespace server

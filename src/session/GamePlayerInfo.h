#pragma once
// The one record of who is playing: the class signed into, the roster member playing, the
// dashboard's id for that student, the class's region and the per-activity access and completion
// flags. It lives on a surviving scene object for the whole run and is kept, encrypted, in the
// preference store so that a restarted game can bring the player back.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

/// @brief The player session record (one for the whole run).
class GamePlayerInfo : public platform::Component {
 public:
  /// @brief Preference name of the stored record.
  static constexpr const char* PLAYERPREF_KEY = "gameplayerinfo";
  /// @brief Preference name that belongs to the record; never read, emptied on logout.
  static constexpr const char* PLAYERPREF_UNENCRYPTED_KEY = "unenc-gameplayerinfo";

  /// @brief The record: an existing one from the loaded scenes, else a new surviving object
  /// "GamePlayerInfo" carrying it. Needs a running engine.
  [[nodiscard]] static GamePlayerInfo& Instance();
  /// @brief True when a record exists and its dashboard id is not empty.
  [[nodiscard]] static bool IsSet();

  /// @brief Sets the classroom key of the encrypted store as soon as the record exists.
  void Awake() override;
  /// @brief Sets the classroom key again as the record's first step in the game.
  void Start() override;

  /// @brief The course (class) signed into.
  [[nodiscard]] const std::string& CourseId() const noexcept { return courseId; }
  /// @brief The course's name.
  [[nodiscard]] const std::string& CourseName() const noexcept { return courseName; }
  /// @brief The roster member playing.
  [[nodiscard]] const std::string& UserId() const noexcept { return userId; }
  /// @brief The course's owner.
  [[nodiscard]] const std::string& TeacherName() const noexcept { return teacherName; }
  /// @brief The player's first name.
  [[nodiscard]] const std::string& FirstName() const noexcept { return firstName; }
  /// @brief The player's last name.
  [[nodiscard]] const std::string& LastName() const noexcept { return lastName; }
  /// @brief The dashboard's id of the student's progress record.
  [[nodiscard]] const std::string& UUID() const noexcept { return uuid; }
  /// @brief The class's region, in capitals.
  [[nodiscard]] const std::string& DiveSite() const noexcept { return diveSite; }
  /// @brief The hunt may be entered.
  [[nodiscard]] bool HuntAccess() const noexcept { return huntAccess; }
  /// @brief The tag dive may be entered.
  [[nodiscard]] bool DiveAccess() const noexcept { return diveAccess; }
  /// @brief The boat may be entered.
  [[nodiscard]] bool BoatAccess() const noexcept { return boatAccess; }
  /// @brief The site dives may be entered.
  [[nodiscard]] bool SitesAccess() const noexcept { return sitesAccess; }
  /// @brief The hunt is done.
  [[nodiscard]] bool HuntCompleted() const noexcept { return huntCompleted; }
  /// @brief The tag dive is done.
  [[nodiscard]] bool DiveCompleted() const noexcept { return diveCompleted; }
  /// @brief The boat is done.
  [[nodiscard]] bool BoatCompleted() const noexcept { return boatCompleted; }
  /// @brief The site dives are done.
  [[nodiscard]] bool SitesCompleted() const noexcept { return sitesCompleted; }

  /// @brief First name, a blank, last name, trimmed.
  [[nodiscard]] std::string FullName() const;
  /// @brief The current dive id, made first when there is none.
  [[nodiscard]] const std::string& DiveId();
  /// @brief Makes a new dive id for this run of an activity and keeps it.
  void GenerateDiveId();

  /// @brief Empties every text and clears every flag.
  void Clear();
  /// @brief Sets the course id, course name and teacher name.
  void SetCourseValues(std::string id, std::string name, std::string teacher);
  /// @brief Sets the user id, first name and last name.
  void SetUserValues(std::string id, std::string userFirstName, std::string userLastName);
  /// @brief Sets the dashboard's id of the student's progress record.
  void SetUUID(std::string id);
  /// @brief Sets the class's region.
  void SetDiveSite(std::string site);
  /// @brief Sets the four access flags, in the order hunt, dive, boat, sites.
  void SetSceneAccess(bool hunt, bool dive, bool boat, bool sites);
  /// @brief Sets the four completion flags, in the order hunt, dive, boat, sites.
  void SetSceneCompleted(bool hunt, bool dive, bool boat, bool sites);
  /// @brief True when every activity may be entered.
  [[nodiscard]] bool AreAllScenesAvailable() const noexcept;
  /// @brief True when every activity is done.
  [[nodiscard]] bool AreAllScenesComplete() const noexcept;

  /// @brief The stored form of the record: compact JSON, members in their fixed order.
  [[nodiscard]] std::string StoredText() const;
  /// @brief Writes the stored form, encrypted, under "gameplayerinfo".
  void StorePlayer();
  /// @brief Fills the record from the stored form; false (record unchanged) when none is stored.
  bool RestorePlayer();
  /// @brief Clears the record and empties both of its stored entries.
  void DeletePlayer();

 private:
  static void UseClassroomKey();

  std::string courseId;
  std::string courseName;
  std::string userId;
  std::string teacherName;
  std::string firstName;
  std::string lastName;
  std::string diveId;
  std::string uuid;
  std::string diveSite;
  bool huntAccess = false;
  bool diveAccess = false;
  bool boatAccess = false;
  bool sitesAccess = false;
  bool huntCompleted = false;
  bool diveCompleted = false;
  bool boatCompleted = false;
  bool sitesCompleted = false;

  static platform::Ref<GamePlayerInfo> instance;
};

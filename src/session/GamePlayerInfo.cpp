#include "session/GamePlayerInfo.h"

#include <cinttypes>
#include <cstdio>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/EncryptedPrefs.h"
#include "session/ClassroomIntegration.h"

using platform::Json;

REEFSCOPE_COMPONENT(GamePlayerInfo);

platform::Ref<GamePlayerInfo> GamePlayerInfo::instance;

namespace {

// A stored text member. Names and ids are written raw, so the text comes back as it went in;
// a value that had to be escaped (a quote, a backslash, a control character) reads back decoded
// rather than with its quotes blanked out. Anything that is not a string reads as JSON text.
std::string TextMember(const Json& record, const char* member) {
  if (record.is_object())
    if (const auto it = record.find(member); it != record.end() && it->is_string())
      return platform::TrimWhiteSpace(it->get_ref<const std::string&>());
  return platform::ValueAsText(record, member);
}

// Only a stored 1 or true opens an activity; "1" as a string, 2 or 1.0 do not.
bool FlagMember(const Json& record, const char* member) {
  if (!record.is_object()) return false;
  const auto it = record.find(member);
  if (it == record.end()) return false;
  const std::string printed = it->dump();
  return printed == "1" || printed == "true";
}

}  // namespace

GamePlayerInfo& GamePlayerInfo::Instance() {
  if (GamePlayerInfo* existing = instance.get()) return *existing;
  if (GamePlayerInfo* found = platform::FindObjectOfType<GamePlayerInfo>()) {
    instance = found;
    return *found;
  }
  auto& obj = platform::SceneObject::Create("GamePlayerInfo");
  auto& created = obj.AddComponent<GamePlayerInfo>();
  platform::SceneObject::DontDestroyOnLoad(obj);
  instance = &created;
  return created;
}

bool GamePlayerInfo::IsSet() {
  GamePlayerInfo* record = instance.get();
  if (!record) record = platform::FindObjectOfType<GamePlayerInfo>();
  return record && !record->uuid.empty();
}

void GamePlayerInfo::UseClassroomKey() {
  platform::EncryptedPrefs::SetKey(ClassroomIntegration::Key());
}

// The key is set as soon as the record exists, so a store or restore in the frame that creates
// the record already has it; Start sets it again, as the record's first step in the game.
void GamePlayerInfo::Awake() {
  UseClassroomKey();
}
void GamePlayerInfo::Start() {
  UseClassroomKey();
}

std::string GamePlayerInfo::FullName() const {
  return platform::TrimWhiteSpace(firstName + " " + lastName);
}

const std::string& GamePlayerInfo::DiveId() {
  if (diveId.empty()) GenerateDiveId();
  return diveId;
}

void GamePlayerInfo::GenerateDiveId() {
  const int r1 = platform::Random::Range(0, 65535);
  const int r2 = platform::Random::Range(0, 65535);
  const int64_t ticks = platform::Clock::UtcTicks();
  char hex[48];
  std::snprintf(hex, sizeof hex, "%04x%08" PRIx64 "%04x", static_cast<unsigned>(r1),
                static_cast<uint64_t>(ticks), static_cast<unsigned>(r2));
  const std::string platformName =
      platform::Application::PlatformName(platform::Application::platform());
  diveId = "G" + platform::Application::version() + "_" + platformName.substr(0, 1) + "-" + hex;
}

void GamePlayerInfo::Clear() {
  courseId.clear();
  courseName.clear();
  userId.clear();
  teacherName.clear();
  firstName.clear();
  lastName.clear();
  diveId.clear();
  uuid.clear();
  diveSite.clear();
  SetSceneAccess(false, false, false, false);
  SetSceneCompleted(false, false, false, false);
}

void GamePlayerInfo::SetCourseValues(std::string id, std::string name, std::string teacher) {
  courseId = std::move(id);
  courseName = std::move(name);
  teacherName = std::move(teacher);
}

void GamePlayerInfo::SetUserValues(std::string id, std::string userFirstName,
                                   std::string userLastName) {
  userId = std::move(id);
  firstName = std::move(userFirstName);
  lastName = std::move(userLastName);
}

void GamePlayerInfo::SetUUID(std::string id) {
  uuid = std::move(id);
}
void GamePlayerInfo::SetDiveSite(std::string site) {
  diveSite = std::move(site);
}

void GamePlayerInfo::SetSceneAccess(bool hunt, bool dive, bool boat, bool sites) {
  huntAccess = hunt;
  diveAccess = dive;
  boatAccess = boat;
  sitesAccess = sites;
}

void GamePlayerInfo::SetSceneCompleted(bool hunt, bool dive, bool boat, bool sites) {
  huntCompleted = hunt;
  diveCompleted = dive;
  boatCompleted = boat;
  sitesCompleted = sites;
}

bool GamePlayerInfo::AreAllScenesAvailable() const noexcept {
  return huntAccess && diveAccess && boatAccess && sitesAccess;
}

bool GamePlayerInfo::AreAllScenesComplete() const noexcept {
  return huntCompleted && diveCompleted && boatCompleted && sitesCompleted;
}

std::string GamePlayerInfo::StoredText() const {
  Json record = Json::object();
  record["uuid"] = uuid;
  record["userId"] = userId;
  record["firstName"] = firstName;
  record["lastName"] = lastName;
  record["courseId"] = courseId;
  record["courseName"] = courseName;
  record["teacherName"] = teacherName;
  record["diveSite"] = diveSite;
  record["huntAccess"] = huntAccess;
  record["diveAccess"] = diveAccess;
  record["boatAccess"] = boatAccess;
  record["sitesAccess"] = sitesAccess;
  record["huntCompleted"] = huntCompleted;
  record["diveCompleted"] = diveCompleted;
  record["boatCompleted"] = boatCompleted;
  record["sitesCompleted"] = sitesCompleted;
  // Compact, texts raw: only a quote, a backslash or a control character is escaped, so a name
  // holding one cannot break the record. Bytes that are no UTF-8 become U+FFFD rather than
  // leaving a record that could never be read back.
  return record.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

void GamePlayerInfo::StorePlayer() {
  if (!platform::EncryptedPrefs::SetString(PLAYERPREF_KEY, StoredText()))
    platform::Log::Error("*** ERROR: Could not store the player. ***");
}

bool GamePlayerInfo::RestorePlayer() {
  const std::string stored = platform::EncryptedPrefs::GetString(PLAYERPREF_KEY, "");
  if (stored.empty()) return false;
  // A text that is not a JSON object still counts as a restored player, with every member empty.
  const Json record = platform::ParseJson(stored).value_or(Json());
  uuid = TextMember(record, "uuid");
  userId = TextMember(record, "userId");
  firstName = TextMember(record, "firstName");
  lastName = TextMember(record, "lastName");
  courseId = TextMember(record, "courseId");
  courseName = TextMember(record, "courseName");
  teacherName = TextMember(record, "teacherName");
  diveId.clear();
  diveSite = TextMember(record, "diveSite");
  SetSceneAccess(FlagMember(record, "huntAccess"), FlagMember(record, "diveAccess"),
                 FlagMember(record, "boatAccess"), FlagMember(record, "sitesAccess"));
  SetSceneCompleted(FlagMember(record, "huntCompleted"), FlagMember(record, "diveCompleted"),
                    FlagMember(record, "boatCompleted"), FlagMember(record, "sitesCompleted"));
  return true;
}

void GamePlayerInfo::DeletePlayer() {
  Clear();
  platform::EncryptedPrefs::SetString(PLAYERPREF_KEY, "");
  platform::EncryptedPrefs::SetString(PLAYERPREF_UNENCRYPTED_KEY, "");
}

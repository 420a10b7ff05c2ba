/*
 * Checks the single player record: its JSON text, its encrypted form in Prefs, the way back
 * through RestorePlayer, the dive id, and how the one instance is found or made. The fixture gives
 * each test in-memory prefs, a known key and a new engine, and FilledRecord fills the shared
 * instance with the values of kRecordText. Storage tests usually store, then clear or change the
 * record, then restore, so that what they read must have come from storage. Dive id tests queue
 * random numbers before asking for an id, since making one uses them up.
 */
#include "session/GamePlayerInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Clock.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "session/ClassroomIntegration.h"

using namespace platform;

namespace {

// The 32 characters themselves serve as the 32 key bytes of AES-256; they are not decoded from hex
// to 16 bytes. A different key means making the stored vectors below anew.
constexpr const char* kTestKey = "a3f1c9e27b5d4086f2e9c1b7d3a5e804";
// Ticks of 2024-01-01T00:00:00Z.
constexpr int64_t kNewYear2024 = 638396640000000000LL;

// The vectors below were made outside the game with the openssl command line:
//   printf %s "<text>" | openssl enc -aes-256-ecb -K <hex of kTestKey's characters> -base64 -A
constexpr const char* kStoredName = "ENC-qzWTBebaHC4zFTObg2WNIg==";  // gameplayerinfo
// Name of the record's second entry, which DeletePlayer has to empty along with the first.
constexpr const char* kStoredUnencName = "ENC-ZAXIfmZUmgQ7fL2S9CUlO2PdbL3u6hmPKeVLZ07onpE=";
constexpr const char* kStoredEmptyValue = "2HpO+woQMhrWl9k9zIqlMaQ==";  // "" (one padding block)
// Compared as exact text and also the input of the encrypted vector, so member order, the lack of
// blanks and the unquoted booleans all count. The values must agree with FilledRecord.
constexpr const char* kRecordText =
    R"({"uuid":"u-42","userId":"s-7","firstName":"Ana","lastName":"Reyes","courseId":"c-1",)"
    R"("courseName":"Reef Class","teacherName":"Ms Tide","diveSite":"INDO-PACIFIC",)"
    R"("huntAccess":true,"diveAccess":false,"boatAccess":true,"sitesAccess":false,)"
    R"("huntCompleted":false,"diveCompleted":true,"boatCompleted":false,"sitesCompleted":true})";
constexpr const char* kStoredRecordValue =
    "26VKMiee1juFJqYX0E3o/tDjZhD5wblJg7JcuAl2j5/ihRDWFqoXs+gvSqhCtNkJqXXF6+VS+Wpcuz4ldCvS8Oao"
    "llXjzmZv1YLP2fwwxfqnwL5zVVVmGl/31Xky5kSCZCkd8VOkbGISG0NQGPJ54FYG71L18iaGRmjLZQmrP6Z1el/NG"
    "4YFkklRMxawjirDO4dlGqhgULP30LRaB5oH1RfsIMJ527T95Nv2ygBfAsCaaYsmivB528XFKJP3rWMaN0naPvdr7u7"
    "17O4u7vnzX34lM6wXjtHiPySBpszO7gmaXhAQBzb+/P5+vQXjapDMFxQIF7j6HAMGy08SKhVjZ2ClYkfTE9FyVYC6p"
    "7+PKOsDm6V6Sgq+zYF0Ff0w/+olUnQy+laguDuN0TjaxwUWVLFryPvar+q61SxXtsn6aJtCeIdP1mcAV9UEn+gqcJJ6Z";

class GamePlayerInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseMemory();
    Config::Set("classroom.key", kTestKey);
    Application::Reset();
    engine = std::make_unique<Engine>();
  }
  // The clock, random queues, platform, settings and encryption key are static state that outlives
  // the engine, so each is put back here before the next test.
  void TearDown() override {
    engine.reset();
    Clock::Unfix();
    Random::ClearQueues();
    Application::Reset();
    Config::Reset();
    EncryptedPrefs::ClearKey();
  }

  // Returns the shared instance, so a second call overwrites the same record. The access and
  // completed flags alternate in opposite patterns, so a flag mixed up with its neighbour or with
  // its counterpart in the other group changes the text.
  static GamePlayerInfo& FilledRecord() {
    auto& player = GamePlayerInfo::Instance();
    player.SetCourseValues("c-1", "Reef Class", "Ms Tide");
    player.SetUserValues("s-7", "Ana", "Reyes");
    player.SetUUID("u-42");
    player.SetDiveSite("INDO-PACIFIC");
    player.SetSceneAccess(true, false, true, false);
    player.SetSceneCompleted(false, true, false, true);
    return player;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(GamePlayerInfoTest, StoredFormMatchesVectorMadeOutsideTheGame) {
  auto& player = FilledRecord();
  EXPECT_EQ(player.StoredText(), kRecordText);

  player.StorePlayer();

  // Reads the raw entry by its encrypted name, which checks name and value against the outside
  // vectors. The next line goes through EncryptedPrefs and checks that the same entry decrypts.
  EXPECT_EQ(Prefs::GetString(kStoredName), kStoredRecordValue);
  EXPECT_EQ(EncryptedPrefs::GetString("gameplayerinfo"), kRecordText);
}

TEST_F(GamePlayerInfoTest, EmptyRecordStoresEveryMemberEmptyOrFalse) {
  EXPECT_EQ(GamePlayerInfo::Instance().StoredText(),
            R"({"uuid":"","userId":"","firstName":"","lastName":"","courseId":"","courseName":"",)"
            R"("teacherName":"","diveSite":"","huntAccess":false,"diveAccess":false,)"
            R"("boatAccess":false,"sitesAccess":false,"huntCompleted":false,)"
            R"("diveCompleted":false,"boatCompleted":false,"sitesCompleted":false})");
}

TEST_F(GamePlayerInfoTest, RestoreBringsBackTheStoredPlayerWithAFreshDiveId) {
  auto& player = FilledRecord();
  // The first DiveId call makes the id from these two numbers, as no id exists yet.
  Random::QueueInts({1, 2});
  const std::string before = player.DiveId();
  player.StorePlayer();
  player.Clear();

  ASSERT_TRUE(player.RestorePlayer());

  EXPECT_EQ(player.StoredText(), kRecordText);
  EXPECT_EQ(player.TeacherName(), "Ms Tide");
  EXPECT_FALSE(player.AreAllScenesAvailable());
  // An id made from 3 and 4 differs from the first one even if the clock still reads the same
  // tick.
  Random::QueueInts({3, 4});
  EXPECT_NE(player.DiveId(), before);
}

TEST_F(GamePlayerInfoTest, ValuesWithQuotesBackslashesAndControlsSurviveTheRecord) {
  auto& player = FilledRecord();
  const std::string name = "Ana \"Fish\" O\\Reef\tJr";
  player.SetUserValues("s-7", name, "Re\nyes");
  // A \x escape takes in every hex digit that follows. The blank after \x01 and the T after \xFF
  // end it; a following letter from a to f would become part of the byte.
  player.SetCourseValues("c-1", "Class \x01 one", "Ms \xFFTide");  // a byte that is no UTF-8
  player.StorePlayer();
  player.Clear();

  ASSERT_TRUE(player.RestorePlayer());

  EXPECT_EQ(player.FirstName(), name);
  EXPECT_EQ(player.LastName(), "Re\nyes");
  EXPECT_EQ(player.CourseName(), "Class \x01 one");
  // The lone byte FF comes back as U+FFFD, the Unicode replacement character, whose UTF-8 bytes
  // are EF BF BD. Only that byte is lost, not the text around it.
  EXPECT_EQ(player.TeacherName(), "Ms \xEF\xBF\xBDTide");
  EXPECT_EQ(player.UUID(), "u-42");  // the rest of the record is intact
  EXPECT_TRUE(player.DiveCompleted());
}

// One stored JSON text, still unencrypted, and what the getters must return after it is restored;
// `what` names the case in a failure message.
struct RestoreCase {
  const char* what;
  const char* stored;
  const char* uuid;
  const char* firstName;
  bool huntAccess;
  bool diveAccess;
};

TEST_F(GamePlayerInfoTest, RestoreReadsMembersByTheRecordRules) {
  // A flag opens for the JSON values true and 1, and stays shut for the strings "1" and "true" and
  // for 1.0 and 2. Text members take other values as text, so 12 gives "12" and null gives "null".
  // Unreadable JSON or an array still counts as something stored: RestorePlayer returns true and
  // the record ends up empty.
  const RestoreCase cases[] = {
      {"flag 1 and true open", R"({"uuid":"u","huntAccess":1,"diveAccess":true})", "u", "", true,
       true},
      {"flag \"1\", 2, 1.0 stay shut", R"({"huntAccess":"1","diveAccess":1.0})", "", "", false,
       false},
      {"flag \"true\" and 2 stay shut", R"({"huntAccess":"true","diveAccess":2})", "", "", false,
       false},
      {"missing members empty", R"({"firstName":"Ana"})", "", "Ana", false, false},
      {"blanks trimmed", R"({"uuid":"  u-1 ","firstName":" "})", "u-1", "", false, false},
      {"numbers as text", R"({"uuid":12,"firstName":null})", "12", "null", false, false},
      {"not JSON", "{\"uuid\":\"u-1\"", "", "", false, false},
      {"not an object", R"(["u-1",true])", "", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled for every case, so that an empty member afterwards was emptied by the restore and
    // was not empty before.
    auto& player = FilledRecord();
    EncryptedPrefs::SetString("gameplayerinfo", c.stored);
    ASSERT_TRUE(player.RestorePlayer());
    EXPECT_EQ(player.UUID(), c.uuid);
    EXPECT_EQ(player.FirstName(), c.firstName);
    EXPECT_EQ(player.HuntAccess(), c.huntAccess);
    EXPECT_EQ(player.DiveAccess(), c.diveAccess);
    // No case stores courseId or sitesCompleted, yet FilledRecord had set them to c-1 and true: a
    // restore replaces the whole record and does not merge into it.
    EXPECT_EQ(player.CourseId(), "");
    EXPECT_FALSE(player.SitesCompleted());
  }
}

TEST_F(GamePlayerInfoTest, NothingStoredLeavesTheRecordAlone) {
  auto& player = FilledRecord();
  // With no entry the call must return false before it touches the record; clearing first would
  // lose the values checked next.
  EXPECT_FALSE(player.RestorePlayer());
  EXPECT_EQ(player.StoredText(), kRecordText);
}

TEST_F(GamePlayerInfoTest, DeletePlayerEmptiesBothEntriesAndRestoreFindsNothing) {
  auto& player = FilledRecord();
  player.StorePlayer();

  player.DeletePlayer();

  EXPECT_EQ(player.UUID(), "");
  // IsSet tells whether the record is filled, not whether the instance exists: the same object
  // lives on and is refilled below.
  EXPECT_FALSE(GamePlayerInfo::IsSet());
  // The entries are not removed but hold the encrypted empty text, so RestorePlayer has to treat
  // an empty value as nothing stored.
  EXPECT_EQ(Prefs::GetString(kStoredName), kStoredEmptyValue);
  EXPECT_EQ(Prefs::GetString(kStoredUnencName), kStoredEmptyValue);
  FilledRecord();
  EXPECT_FALSE(player.RestorePlayer());
  EXPECT_EQ(player.UUID(), "u-42");
}

TEST_F(GamePlayerInfoTest, DiveIdFollowsTheIdentifierFormat) {
  struct Case {
    RuntimePlatform platform;
    int r1, r2;
    int64_t ticks;
    const char* expected;
  };
  // After the platform letter come r1 as four hex digits, the ticks as at least eight, and r2 as
  // four. In the second case 0, 255 and 65534 give 0000, 000000ff and fffe. Longer tick counts are
  // not cut: 0x123456789 keeps its nine digits. WebGL and the Windows editor share the letter W.
  const Case cases[] = {
      {RuntimePlatform::Android, 1000, 7, kNewYear2024, "G1.4_A-03e88dc0a5c9900c0000007"},
      {RuntimePlatform::LinuxEditor, 0, 65534, 255, "G1.4_L-0000000000fffffe"},
      {RuntimePlatform::WebGLPlayer, 1, 1, 0x123456789, "G1.4_W-00011234567890001"},
      {RuntimePlatform::WindowsEditor, 1, 1, 1, "G1.4_W-0001000000010001"},
      {RuntimePlatform::OSXPlayer, 1, 1, 1, "G1.4_O-0001000000010001"},
      {RuntimePlatform::IPhonePlayer, 1, 1, 1, "G1.4_I-0001000000010001"},
  };
  auto& player = GamePlayerInfo::Instance();
  for (const auto& c : cases) {
    Application::SetPlatform(c.platform);
    Random::QueueInts({c.r1, c.r2});
    Clock::Fix(c.ticks);
    player.GenerateDiveId();
    EXPECT_EQ(player.DiveId(), c.expected);
  }
}

TEST_F(GamePlayerInfoTest, DiveIdIsKeptUntilANewOneIsGenerated) {
  auto& player = GamePlayerInfo::Instance();
  // The first DiveId call draws 10 and 20, the second draws nothing, and GenerateDiveId draws 30
  // and 40, seen below as 001e and 0028. A draw by the second call would shift those digits.
  Random::QueueInts({10, 20, 30, 40});
  Clock::Fix(kNewYear2024);
  const std::string first = player.DiveId();
  EXPECT_EQ(player.DiveId(), first);
  player.GenerateDiveId();
  EXPECT_EQ(player.DiveId(), "G1.4_L-001e8dc0a5c9900c0000028");
  EXPECT_NE(player.DiveId(), first);
}

TEST_F(GamePlayerInfoTest, FullNameJoinsWithoutStrayBlanks) {
  const std::pair<const char*, const char*> names[] = {
      {"Ana", "Reyes"}, {"Ana", ""}, {"", "Reyes"}, {"", ""}, {" Ana ", " Reyes "}};
  // Only the outer ends are trimmed: " Ana " and " Reyes " joined by a blank keep three blanks in
  // the middle.
  const char* expected[] = {"Ana Reyes", "Ana", "Reyes", "", "Ana   Reyes"};
  auto& player = GamePlayerInfo::Instance();
  for (size_t i = 0; i < std::size(names); ++i) {
    player.SetUserValues("s", names[i].first, names[i].second);
    EXPECT_EQ(player.FullName(), expected[i]) << i;
  }
}

TEST_F(GamePlayerInfoTest, InstanceIsOneSurvivingRecord) {
  EXPECT_FALSE(GamePlayerInfo::IsSet());
  auto& player = GamePlayerInfo::Instance();
  EXPECT_EQ(&GamePlayerInfo::Instance(), &player);
  EXPECT_EQ(player.gameObject().name(), "GamePlayerInfo");
  EXPECT_TRUE(player.gameObject().scene().isPersistent());
  player.SetUUID("u-1");
  EXPECT_TRUE(GamePlayerInfo::IsSet());

  SceneManager::RegisterBuilder("Elsewhere", [](Scene&) {});
  SceneManager::LoadScene("Elsewhere");
  // The tick lets the scene change run, so the checks after it show that the persistent object
  // outlived its first scene.
  engine->Tick(1 / 60.f);
  EXPECT_EQ(&GamePlayerInfo::Instance(), &player);
  EXPECT_EQ(GamePlayerInfo::Instance().UUID(), "u-1");
  // TearDown does not clear the scene builders, so the test removes its own.
  SceneManager::ClearBuilders();
}

TEST_F(GamePlayerInfoTest, InstanceAdoptsARecordAlreadyInTheScene) {
  auto& obj = SceneObject::Create("MenuRecord");
  auto& placed = obj.AddComponent<GamePlayerInfo>();
  // A record already placed in the scene is taken as the instance, so no second one with separate
  // values appears.
  EXPECT_EQ(&GamePlayerInfo::Instance(), &placed);
}

TEST_F(GamePlayerInfoTest, KeyComesFromTheDeploymentSettings) {
  EXPECT_EQ(ClassroomIntegration::Key(), kTestKey);
  Config::Reset();
  const std::string shipped = ClassroomIntegration::Key();
  // Without a configured key a built-in one is used. Its form is checked, 32 hex characters, and
  // not its value.
  EXPECT_EQ(shipped.size(), 32u);
  EXPECT_EQ(shipped.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
}

}  // namespace

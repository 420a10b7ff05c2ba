// Signing a class in from the menu: the typed code, choosing who plays, a restart with a stored
// scientist, the account service being away, codes that match no class, one-member classes and
// scientists who are no longer on the class list.
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/EngineSystem.h"
#include "session/SelectorButton.h"
#include "sites/BoatSiteManager.h"

using namespace platform;
using namespace menutest;

namespace {

// The order matters: the service sends Ortiz, Ábrego, Reefton and the selector is expected to show
// Ábrego, Ortiz, Reefton. Ábrego also checks the accent, since a plain byte comparison would put Á
// after every unaccented letter.
const std::vector<Member> kStudents = {
    {"s1", "Zoë", "Ortiz"}, {"s2", "Ana", "Ábrego"}, {"s3", "Lia", "Reefton"}};
// Only the first teacher is expected in the list, and that means first in the answer, not by name:
// Abel sorts before Tide, yet the tests look for Maren Tide.
const std::vector<Member> kTeachers = {{"t1", "Maren", "Tide"}, {"t2", "Ben", "Abel"}};

// Sets the key itself, so a test can read the record whatever state the key was left in. It is the
// key SetUp puts in the configuration as classroom.key, and an empty result is how the tests
// recognise that no player is stored.
std::string StoredRecord() {
  EncryptedPrefs::SetKey(kKey);
  return EncryptedPrefs::GetString(GamePlayerInfo::PLAYERPREF_KEY);
}
std::string StoredCode() {
  EncryptedPrefs::SetKey(kKey);
  return EncryptedPrefs::GetString("code");
}

Color NormalColour(SceneObject& entry) {
  return entry.GetComponent<Button>()->colors.normalColor;
}

// The tests follow one order: AddClass and SetProgress prepare the fake services, Launch starts
// the game, and input follows. Calling Launch again within a test acts as a restart, because the
// engine is rebuilt while the preference store and the server's list of requests carry on.
class MainMenuSignInTest : public MenuTest {};

TEST_F(MainMenuSignInTest, TypedCodeListsTheClassAndTheChosenScientistGetsTheirProgress) {
  // The fake service looks a code up exactly as it arrives, and the menu sends lower case.
  // Registered as "AB3CD", the class would not be found and the answer would be the one for an
  // unknown code.
  AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", kStudents, kTeachers));
  // The flags run hunt, dive, boat, sites, so {1, 1, 0, 0} opens the dive and leaves boat and
  // sites locked. The site is in lower case here to show that the buttons put it in capitals.
  SetProgress(ProgressAnswer("L1", "U-9", "eastern pacific", {1, 1, 0, 0}, {0, 0, 0, 0}));
  LogCapture log;
  Launch();
  EXPECT_EQ(TextAt(kUserName), "");
  EXPECT_TRUE(Shown(kLogIn));
  EXPECT_FALSE(Shown(kLogOut));
  EXPECT_FALSE(Unlocked(kDive));

  ASSERT_TRUE(Click(kLogIn));
  EXPECT_TRUE(KeyboardOpen());
  EXPECT_TRUE(Shown(kPrompt));
  EXPECT_EQ(TextAt(kUserName), "Logging in...");
  EXPECT_FALSE(Shown(kHunt));

  // Four characters are not a code: nothing goes out and the prompt stays.
  Type("AB3C");
  // Half a second is thirty frames, which gives a request sent by mistake time to reach the server
  // before the check that there is none.
  RunGameSeconds(0.5f);
  EXPECT_TRUE(log.Has(LogLevel::Info, "Not long enough!!"));
  EXPECT_TRUE(RequestsTo("/quick_class").empty());
  EXPECT_TRUE(Shown(kPrompt));

  // Backspace has its own click; keys click at 0.35 of the source's volume.
  auto* clicks = Find("MainMenu")->GetComponent<AudioSource>();
  // No ENTER here: the X makes the entry AB3CX and the backspace takes it back to AB3C, the four
  // letters that stayed after the refused ENTER.
  Type("X", false);
  EXPECT_EQ(clicks->lastOneShot->name, "KeyboardKeyClick");
  ScriptedKeyboard::Active()->PressKey(VirtualKeyboard::kBackspace);
  Frame();
  EXPECT_EQ(clicks->lastOneShot->name, "KeyboardDeleteClick");
  EXPECT_FLOAT_EQ(clicks->lastOneShotVolume, 0.35f);

  // One key a frame: an ENTER in the same frame as the last letter is not handled.
  ScriptedKeyboard::Active()->PressKey("D");
  ScriptedKeyboard::Active()->PressKey(VirtualKeyboard::kEnter);
  RunGameSeconds(0.5f);
  EXPECT_TRUE(RequestsTo("/quick_class").empty());
  // An empty string presses ENTER alone. The entry is by now AB3C plus the D handled above, so
  // this submits AB3CD.
  Type("");

  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));
  ASSERT_EQ(RequestsTo("/quick_class").size(), 1u);
  EXPECT_EQ(RequestsTo("/quick_class")[0].Fields(),
            (std::vector<FormField>{{"quick_code", "ab3cd"}}));
  EXPECT_FALSE(KeyboardOpen());
  EXPECT_FALSE(Shown(kPrompt));
  EXPECT_EQ(TextAt(kSelectorTitle), "SELECT WHO IS PLAYING...");
  // Students then the first teacher, by last name as a reader expects; coloured by position.
  EXPECT_EQ(EntryCaptions(),
            (std::vector<std::string>{"ANA ÁBREGO", "ZOË ORTIZ", "LIA REEFTON", "MAREN TIDE"}));
  for (size_t i = 0; i < Entries().size(); ++i)
    EXPECT_EQ(NormalColour(*Entries()[i]), SelectorButton::normalColors[i]) << i;
  // Knowing the class is not enough: progress belongs to a scientist, so the dashboard is first
  // asked once an entry is chosen.
  EXPECT_TRUE(ProgressRequests().empty());

  ASSERT_TRUE(ClickEntry("ZOË ORTIZ"));
  // Waiting for the request comes before Settle, which would return at once if nothing were in
  // flight yet. Settle is then needed because the server records a request before the game has
  // handled its answer.
  ASSERT_TRUE(WaitFor([&] { return !ProgressRequests().empty(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ProgressRequests()[0].Fields(),
            (std::vector<FormField>{{"userId", "s1"}, {"courseId", "C-17"}}));
  EXPECT_FALSE(Shown(kSelector));
  EXPECT_EQ(TextAt(kUserName), "CLASS: Reef Lab\n   SCIENTIST: Zoë Ortiz");
  EXPECT_TRUE(Unlocked(kDive));
  EXPECT_FALSE(Unlocked(kBoat));
  EXPECT_FALSE(Unlocked(kSites));
  EXPECT_EQ(TextAt(kBoat), "BOAT:\nEASTERN PACIFIC");
  EXPECT_EQ(TextAt(kSites), "SITES:\nEASTERN PACIFIC");
  // The two ids come from different services: U-9 from the progress answer and s1 from the class
  // list. Finding them together shows that the record was stored again after the dashboard
  // answered.
  EXPECT_NE(StoredRecord().find(R"("uuid":"U-9","userId":"s1")"), std::string::npos);
  EXPECT_EQ(StoredCode(), "ab3cd");
  // The login panel: signed in, and more than one scientist to switch to.
  EXPECT_FALSE(Shown(kLogIn));
  EXPECT_EQ(TextAt(kLogOut), "<size=9>LOGOUT</size>");
  EXPECT_TRUE(Shown(kSwitch));
  EXPECT_EQ(TextAt(kSwitch), "SWITCH SCIENTIST");
}

// Counts the preference store's writes of each frame (what the test itself does between frames
// is left out), once the frame has written them.
struct WritesPerFrame : EngineSystem {
  uint64_t atStart = 0;
  uint64_t most = 0;
  uint64_t total = 0;
  // The store's write count only grows, so each frame is measured against its own start. With 7
  // writes at the start and 8 at the end, the frame counts as 1, and writes made between frames
  // fall outside both readings.
  void BeginFrame() override { atStart = Prefs::Stats().writes; }
  void EndFrame() override {
    const uint64_t writes = Prefs::Stats().writes - atStart;
    most = std::max(most, writes);
    total += writes;
  }
};

TEST_F(MainMenuSignInTest, SigningInWritesThePreferenceFileAtMostOncePerFrame) {
  // The process id keeps test processes running side by side out of each other's folder. The
  // removal below clears what an earlier run with the same id may have left, so the store starts
  // empty.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("menu-writes-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(Prefs::UseFile(folder / "prefs.json"));
  AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", kStudents, kTeachers));
  SetProgress(ProgressAnswer("L1", "U-9", "eastern pacific", {1, 1, 0, 0}, {0, 0, 0, 0}));
  Launch();
  WritesPerFrame counter;
  engine->AddSystem(&counter, EngineSystem::kNetOrder + 1);
  SignIn("AB3CD", "ZOË ORTIZ");
  // The counter is a local object while the engine lives on until TearDown, so it has to be taken
  // out before the test returns. This line is reached even when a check inside SignIn fails,
  // because ASSERT leaves only the helper it stands in.
  engine->RemoveSystem(&counter);
  EXPECT_FALSE(StoredCode().empty());
  EXPECT_FALSE(StoredRecord().empty());
  // The total may be above one, as the code and the record can be stored in different frames.
  // Frames writing 1, 0 and 1 times give a total of 2 and a most of 1, while two writes in one
  // frame would make most 2.
  EXPECT_GE(counter.total, 1u);
  EXPECT_EQ(counter.most, 1u);  // the code, the sign-in kind and the record: one write a frame
  // The store is moved off the file before the folder goes, so nothing written later in the test
  // or in TearDown can land in it.
  Prefs::UseMemory();
  std::filesystem::remove_all(folder);
}

TEST_F(MainMenuSignInTest, RestartWithAStoredScientistBringsThemBackAndAsksForTheirProgress) {
  AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", kStudents, {}));
  SetProgress(ProgressAnswer("L1", "U-9", "INDO-PACIFIC", {1, 1, 1, 0}, {1, 0, 0, 0}));
  Launch();
  SignIn("AB3CD", "ANA ÁBREGO");
  ASSERT_EQ(ProgressRequests().size(), 1u);
  // While the headset is off, the teacher locks the boat.
  SetProgress(ProgressAnswer("L2", "U-9", "INDO-PACIFIC", {1, 1, 0, 0}, {1, 0, 0, 0}));

  Launch();
  EXPECT_EQ(TextAt(kUserName), "Logging in...");
  EXPECT_FALSE(Shown(kHunt));
  ASSERT_TRUE(WaitFor([] { return TextAt(kUserName) != "Logging in..."; }));
  EXPECT_EQ(TextAt(kUserName), "CLASS: Reef Lab\n   SCIENTIST: Ana Ábrego");
  EXPECT_FALSE(Shown(kSelector));
  // One request per launch: the stored code is sent to the account service again, and the stored
  // scientist is then found in the fresh class list without the selector.
  EXPECT_EQ(RequestsTo("/quick_class").size(), 2u);
  // The stored flags stand until the dashboard answers; the buttons keep the scene's texts.
  EXPECT_TRUE(Unlocked(kDive));
  EXPECT_TRUE(Unlocked(kBoat));
  EXPECT_FALSE(Unlocked(kSites));
  EXPECT_EQ(TextAt(kBoat), "BOAT:\n");
  EXPECT_EQ(TextAt(kSites), "SITES:\n");
  EXPECT_EQ(GamePlayerInfo::Instance().UUID(), "U-9");
  // The first progress answer marked the hunt as done and the second has not been handled yet, so
  // this value can only come from the stored record.
  EXPECT_TRUE(GamePlayerInfo::Instance().HuntCompleted());

  // Asked as after a sign-in, and the lock reaches the headset.
  ASSERT_TRUE(WaitFor([&] { return ProgressRequests().size() == 2; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ProgressRequests()[1].Fields(), ProgressRequests()[0].Fields());
  EXPECT_FALSE(Unlocked(kBoat));
  EXPECT_EQ(TextAt(kBoat), "BOAT:\nINDO-PACIFIC");
  // From then on it keeps checking, as after any progress answer.
  RunGameSeconds(16);
  // Sixteen game seconds are enough for the next periodic check to fall due. That request carries
  // "check" with the lastData of the newest answer, L2, whereas the first request after a restart
  // leaves the field out.
  ASSERT_TRUE(WaitFor([&] { return ProgressRequests().size() == 3; }));
  EXPECT_EQ(ProgressRequests()[2].Fields(),
            (std::vector<FormField>{{"userId", "s2"}, {"courseId", "C-17"}, {"check", "L2"}}));
}

TEST_F(MainMenuSignInTest, UnreachableServiceRestoresOfflineWhileOtherFailuresForgetThePlayer) {
  testsupport::ClosedPort closed;
  server.Reply("POST", "/gone", 404, "");
  server.Reply("POST", "/broken", 500, "boom");
  server.Reply("POST", "/slowed", 429, "");
  // The address is used for the second launch of each case, and restored tells whether the stored
  // player should survive it. A refused connection, 404 and 429 keep the player, while 500 clears
  // the record.
  const struct {
    const char* name;
    std::string address;
    bool restored;
  } cases[] = {
      {"no connection", closed.Url("/quick_class"), true},
      {"status 404", server.Url("/gone"), true},
      {"status 429: another headset of the school guessed codes", server.Url("/slowed"), true},
      {"status 500", server.Url("/broken"), false},
  };
  AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", kStudents, {}));
  SetProgress(ProgressAnswer("L1", "U-9", "EASTERN ATLANTIC", {1, 0, 1, 0}, {0, 0, 0, 0}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs an empty store and a working address. A player kept by the case before
    // would be restored at Launch, and the login button that SignIn clicks would be hidden.
    Prefs::UseMemory();
    Config::Set("accounts.productionAddress", server.Url("/quick_class"));
    Launch();
    SignIn("AB3CD", "LIA REEFTON");

    Config::Set("accounts.productionAddress", c.address);
    // The server keeps its requests across all cases, so the offline check compares with the count
    // at this point rather than with zero.
    const size_t asked = ProgressRequests().size();
    Launch();
    ASSERT_TRUE(WaitFor([] { return TextAt(kUserName) != "Logging in..."; }));
    if (c.restored) {
      EXPECT_EQ(TextAt(kUserName), "CLASS: Reef Lab\n   SCIENTIST: Lia Reefton");
      EXPECT_TRUE(Unlocked(kBoat));
      EXPECT_FALSE(Unlocked(kDive));
      // The site name was in the stored progress, so the boat's site is set again even though the
      // button text is not.
      EXPECT_EQ(BoatSiteManager::Instance()->BoatSiteIndex(), 2);
      EXPECT_EQ(TextAt(kBoat), "BOAT:\n") << "the scene's text until a progress answer";
      RunGameSeconds(20);
      EXPECT_EQ(ProgressRequests().size(), asked) << "offline, the dashboard is not asked";
      // The panel shows the class as signed in; with no roster there is nobody to switch to.
      EXPECT_FALSE(Shown(kLogIn));
      EXPECT_TRUE(Shown(kLogOut));
      EXPECT_FALSE(Shown(kSwitch));
      EXPECT_FALSE(StoredRecord().empty());
    } else {
      EXPECT_EQ(TextAt(kUserName), "Sorry, the was an issue logging in");
      EXPECT_TRUE(StoredRecord().empty());
      EXPECT_EQ(GamePlayerInfo::Instance().UserId(), "");
      EXPECT_FALSE(Unlocked(kBoat));
      EXPECT_TRUE(Shown(kLogIn));
    }
    EXPECT_FALSE(Menu().RestoringGamePlayerInfo());
  }
}

TEST_F(MainMenuSignInTest, CodeOfNoClassOffersTryAgainAndCancel) {
  Launch();
  ASSERT_TRUE(Click(kLogIn));
  Type("ZZ9ZZ");
  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));
  EXPECT_EQ(TextAt(kSelectorTitle), "INVALID VR EXPERIENCE CODE: ZZ9ZZ");
  EXPECT_EQ(EntryCaptions(), (std::vector<std::string>{"TRY AGAIN", "CANCEL"}));
  EXPECT_EQ(NormalColour(*Entries()[0]), SelectorButton::normalColors[0]);
  EXPECT_EQ(NormalColour(*Entries()[1]), SelectorButton::normalColors[1]);

  ASSERT_TRUE(ClickEntry("TRY AGAIN"));
  EXPECT_FALSE(Shown(kSelector));
  EXPECT_TRUE(KeyboardOpen());
  EXPECT_TRUE(Shown(kPrompt));

  Type("");  // the same code once more
  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));
  // The count of two shows that TRY AGAIN keeps the typed code: ENTER alone was enough to send it
  // a second time.
  EXPECT_EQ(RequestsTo("/quick_class").size(), 2u);
  ASSERT_TRUE(ClickEntry("CANCEL"));
  EXPECT_FALSE(Shown(kSelector));
  EXPECT_EQ(TextAt(kUserName), "Invalid VR experience code: ZZ9ZZ");
  // A code that matched no class is not stored, so the next launch has nothing to restore.
  EXPECT_EQ(StoredCode(), "");
  EXPECT_TRUE(Shown(kLogIn));
  EXPECT_FALSE(Shown(kLogOut));
  EXPECT_TRUE(ProgressRequests().empty());
}

TEST_F(MainMenuSignInTest, ClassWithNobodyOnItsListSaysSoAndOffersAnotherCode) {
  // Unlike an unknown code, this one is answered with a real course whose lists are both empty,
  // which leads to a different title over the same two entries.
  AddClass("emp11", ClassAnswer("C-2", "Empty Lab", {}, {}));
  Launch();
  ASSERT_TRUE(Click(kLogIn));
  Type("EMP11");
  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));
  EXPECT_EQ(TextAt(kSelectorTitle), "NO SCIENTISTS IN CLASS: EMP11");
  EXPECT_EQ(EntryCaptions(), (std::vector<std::string>{"TRY AGAIN", "CANCEL"}));
  EXPECT_TRUE(ProgressRequests().empty());
}

TEST_F(MainMenuSignInTest, OneMemberClassSignsThatMemberInWithoutTheSelector) {
  // The teacher case lists two teachers on purpose. Only the first counts as a member, so with no
  // students the class has one and t9 is signed in.
  const struct {
    const char* name;
    std::vector<Member> students, teachers;
    const char* userId;
  } cases[] = {
      {"one teacher", {}, {{"t9", "Maren", "Tide"}, {"t8", "Ben", "Abel"}}, "t9"},
      {"one student", {{"s4", "Kai", "Moana"}}, {}, "s4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::UseMemory();
    AddClass("one11", ClassAnswer("C-1", "Solo", c.students, c.teachers));
    Launch();
    const size_t before = ProgressRequests().size();
    // With an empty name SignIn clicks no entry. Its wait then ends on the progress request, which
    // the menu sends by itself for a single member.
    SignIn("ONE11", "");
    ASSERT_EQ(ProgressRequests().size(), before + 1);
    EXPECT_EQ(ProgressRequests().back().Fields()[0], (FormField{"userId", c.userId}));
    EXPECT_FALSE(Shown(kSelector));
    EXPECT_TRUE(Entries().empty());
    EXPECT_NE(TextAt(kUserName).find("SCIENTIST: "), std::string::npos);
    EXPECT_FALSE(Shown(kSwitch));
  }
}

TEST_F(MainMenuSignInTest, StoredScientistWhoLeftTheClassIsAskedToChooseAgain) {
  AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", kStudents, {}));
  SetProgress(ProgressAnswer("L1", "U-9", "EASTERN PACIFIC", {1, 1, 1, 1}, {0, 0, 0, 0}));
  Launch();
  SignIn("AB3CD", "ANA ÁBREGO");

  // Kept as text so that the later comparison covers the whole record, not just the ids checked on
  // the way.
  const std::string stored = StoredRecord();
  AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", {kStudents[0], kStudents[2]}, {}));
  Launch();
  ASSERT_TRUE(WaitFor([] { return Shown(kSelector); }));
  EXPECT_EQ(TextAt(kSelectorTitle), "SELECT WHO IS PLAYING...");
  EXPECT_EQ(EntryCaptions(), (std::vector<std::string>{"ZOË ORTIZ", "LIA REEFTON"}));
  EXPECT_FALSE(Menu().RestoringGamePlayerInfo());
  // The stored scientist's access is not shown for whoever picks next.
  EXPECT_FALSE(Unlocked(kDive));
  // Nothing of the record changes: going back from the list stores it as it was.
  EXPECT_EQ(GamePlayerInfo::Instance().UserId(), "s2");
  EXPECT_EQ(GamePlayerInfo::Instance().UUID(), "U-9");
  ASSERT_TRUE(Click(kSelectorBack));
  EXPECT_FALSE(Shown(kSelector));
  EXPECT_EQ(StoredRecord(), stored);
  ASSERT_TRUE(Click(kSwitch));

  ASSERT_TRUE(ClickEntry("LIA REEFTON"));
  // The first request was Ana's sign-in. The relaunch added none, because no scientist was settled
  // until this click, so Lia's is the second.
  ASSERT_TRUE(WaitFor([&] { return ProgressRequests().size() == 2; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ProgressRequests()[1].Fields()[0], (FormField{"userId", "s3"}));
  EXPECT_EQ(TextAt(kUserName), "CLASS: Reef Lab\n   SCIENTIST: Lia Reefton");
}

TEST_F(MainMenuSignInTest, NextScientistOnTheHeadsetStartsWithoutThePreviousOnesProgress) {
  AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", kStudents, {}));
  SetProgress(ProgressAnswer("L1", "U-9", "EASTERN ATLANTIC", {1, 1, 1, 0}, {0, 0, 0, 0}));
  Launch();
  SignIn("AB3CD", "ANA ÁBREGO");
  ASSERT_TRUE(Unlocked(kDive));

  // The dashboard is down when the next scientist takes the headset.
  SetProgress("database down", 500);
  ASSERT_TRUE(Click(kSwitch));
  ASSERT_TRUE(ClickEntry("ZOË ORTIZ"));
  ASSERT_TRUE(WaitFor([&] { return ProgressRequests().size() == 2; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TextAt(kUserName), "CLASS: Reef Lab\n   SCIENTIST: Zoë Ortiz");
  EXPECT_FALSE(Unlocked(kDive));
  EXPECT_FALSE(Unlocked(kBoat));
  // Without Ana's dashboard id nothing Zoë does is filed in Ana's journal.
  EXPECT_EQ(GamePlayerInfo::Instance().UUID(), "");
  EXPECT_EQ(GamePlayerInfo::Instance().CourseId(), "C-17");

  // The next check asks about Zoë afresh, not for changes since Ana's last answer.
  RunGameSeconds(16);
  // The requests are Ana's, Zoë's that failed with 500, and this periodic one, so a failed answer
  // does not stop the checks.
  ASSERT_TRUE(WaitFor([&] { return ProgressRequests().size() == 3; }));
  EXPECT_EQ(ProgressRequests()[2].Fields(),
            (std::vector<FormField>{{"userId", "s1"}, {"courseId", "C-17"}}));
}

TEST_F(MainMenuSignInTest, PanelButtonsOfferTheClassListAgainAndSignOut) {
  AddClass("ab3cd", ClassAnswer("C-17", "Reef Lab", kStudents, {}));
  SetProgress(ProgressAnswer("L1", "U-9", "EASTERN PACIFIC", {1, 1, 0, 0}, {0, 0, 0, 0}));
  Launch();
  SignIn("AB3CD", "ANA ÁBREGO");

  ASSERT_TRUE(Click(kSwitch));
  EXPECT_TRUE(Shown(kSelector));
  EXPECT_EQ(EntryCaptions().size(), 3u);
  // Back keeps the scientist there was.
  ASSERT_TRUE(Click(kSelectorBack));
  EXPECT_FALSE(Shown(kSelector));
  EXPECT_EQ(TextAt(kUserName), "CLASS: Reef Lab\n   SCIENTIST: Ana Ábrego");
  EXPECT_TRUE(Unlocked(kDive));

  ASSERT_TRUE(Click(kLogOut));
  EXPECT_EQ(TextAt(kUserName), "");
  EXPECT_FALSE(Unlocked(kDive));
  // Signing out has to clear both the record and the code, as a restart signs in again from what
  // is stored.
  EXPECT_TRUE(StoredRecord().empty());
  EXPECT_EQ(StoredCode(), "");
  EXPECT_TRUE(Shown(kLogIn));
  EXPECT_FALSE(Shown(kLogOut));
  EXPECT_FALSE(Shown(kSwitch));
}

TEST_F(MainMenuSignInTest, ARememberedGoogleSignInNeitherHoldsTheMenuNorLetsTheClassCodeIn) {
  // The Google services on the same loopback server: the account, and no courses.
  for (const char* k : {"google.accountsBase", "google.apisBase", "google.classroomBase"})
    Config::Set(k, server.Url());
  server.Reply("GET", "/oauth2/v2/userinfo", 200,
               R"({"id":"g-7","name":"Marina Reefton","family_name":"Reefton"})");
  server.Reply("GET", "/v1/courses", 200, "{}");
  EncryptedPrefs::SetKey(kKey);
  // An empty object is a record that is present but names no player, so the launch has a stored
  // record to read without a scientist to bring back.
  EncryptedPrefs::SetString(GamePlayerInfo::PLAYERPREF_KEY, "{}");
  // Both sign-in systems keep their code under the same "code" key, and login_type tells whose it
  // is. The menu must therefore not send this one to the class service, which the empty request
  // list below confirms.
  for (const auto& [key, value] :
       std::vector<std::pair<const char*, const char*>>{{"code", "4/0AbGoogle"},
                                                        {"login_type", "google"},
                                                        {"token_type", "Bearer"},
                                                        {"access_token", "ya29.a"}})
    EncryptedPrefs::SetString(key, value);

  Launch();
  EXPECT_NE(TextAt(kUserName), "Logging in...");
  EXPECT_TRUE(Shown(kHunt));
  const std::string panel = "LockViewHolder/ButtonCanvas/GoogleClassroomManager/";
  ASSERT_TRUE(WaitFor([&] { return Shown(panel + "GoogleLogOutButton"); }));
  EXPECT_EQ(TextAt(panel + "GoogleLogOutButton/Label"), "<size=9>LOGOUT:</size>\nMarina Reefton");
  EXPECT_FALSE(Shown(kLogIn)) << "one sign-in system at a time";
  EXPECT_TRUE(RequestsTo("/quick_class").empty());

  ASSERT_TRUE(Click(panel + "GoogleLogOutButton"));
  EXPECT_TRUE(Shown(kLogIn));
  EXPECT_TRUE(Shown(panel + "GoogleLogInButton"));
  EXPECT_EQ(StoredCode(), "");
}

}  // namespace

// The class-code client frame by frame against an in-process account service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientFixture.h"
#include "platform/base/Log.h"
#include "platform/net/FakeTransport.h"

using namespace platform;
using accounts_test::ClientFixture;
using accounts_test::kDevelopmentAddress;
using accounts_test::kLocalTestAddress;
using accounts_test::kProductionAddress;
using Events = std::vector<std::string>;

namespace {

// Four students and two teachers; names chosen so that byte order and reader order differ.
constexpr const char* kClassAnswer = R"({
  "course": {"id": "c-9", "course_id": "C-17", "title": "Marine Biology", "owner_id": "t1",
             "extra": [1, 2]},
  "students": [
    {"id": "s1", "first_name": "Lucía", "last_name": "Zúñiga"},
    {"id": 2, "first_name": "Kai", "last_name": "Ortiz"},
    {"id": "s3", "first_name": "Ana", "last_name": "Ábrego"},
    {"id": "s4", "first_name": "Mateo", "last_name": "de la Cruz"}],
  "teachers": [
    {"id": "t1", "first_name": "Zoë", "last_name": "Ortiz"},
    {"id": "t2", "first_name": "Sam", "last_name": "Adams"}]
})";

// Reduces users to their ids in list order, so that one comparison checks membership, order and
// count.
std::vector<std::string> Ids(const std::vector<TidemarkUser>& users) {
  std::vector<std::string> ids;
  for (const auto& u : users) ids.push_back(u.id);
  return ids;
}

class TidemarkAccountsTest : public ClientFixture {
 protected:
  // No automatic answers here: a request stays open until the test calls Respond() or
  // FailNetwork() on its index, which lets a test pick the frame in which an answer is handled.
  void SetUp() override { fake = &FakeTransport::Install(); }

  // A started client with nothing stored, so nothing is sent by itself.
  TidemarkAccounts& StartedClient() {
    // The check below is an EXPECT because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a reference.
    TidemarkAccounts& client = AddClient();
    engine.Tick(1.0f / 60);
    EXPECT_EQ(fake->Requests().size(), 0u);
    return client;
  }

  // Submits `code`, answers it with `status` and `body`, and runs two frames.
  void SignIn(TidemarkAccounts& client, const std::string& code, long status,
              const std::string& body) {
    // Requests are numbered from 0 over the whole test, so the count before submitting is the
    // index of the new one. A failed ASSERT leaves only this helper, not the calling test. Two
    // frames cover the sign-in event and the class data event after it.
    const size_t index = fake->Requests().size();
    client.ReceivedCode(code);
    ASSERT_EQ(fake->Requests().size(), index + 1);
    fake->Respond(index, status, body);
    engine.RunFrames(2);
  }

  FakeTransport* fake = nullptr;
};

// Only the form field is lower-cased. The client's user, the stored code and thus a later
// automatic sign-in keep the spelling that was typed.
TEST_F(TidemarkAccountsTest, CodeIsSentLowerCasedButStoredAndKeptAsTyped) {
  TidemarkAccounts& client = StartedClient();
  client.ReceivedCode("AB3CD");

  ASSERT_EQ(fake->Requests().size(), 1u);
  const WebRequest& sent = fake->Request(0);
  EXPECT_EQ(sent.method(), "POST");
  EXPECT_EQ(sent.url(), kProductionAddress);
  EXPECT_EQ(sent.bodyKind(), WebRequest::BodyKind::Form);
  EXPECT_EQ(sent.form(), (std::vector<FormField>{{"quick_code", "ab3cd"}}));
  EXPECT_EQ(client.user.code, std::optional<std::string>("AB3CD"));
  EXPECT_EQ(EncryptedPrefs::GetString("code"), "AB3CD");
  EXPECT_EQ(EncryptedPrefs::GetString("login_type"), "tidemark");
  EXPECT_FALSE(Prefs::HasKey("code"));  // never in the clear
  // Nothing changes until the answer arrives.
  engine.RunFrames(3);
  EXPECT_FALSE(client.IsLoggedIn());
  EXPECT_TRUE(TakeEvents().empty());

  // Letters beyond ASCII are lower-cased too.
  client.ReceivedCode("ÄB3ΣΩ");
  // The first request is still unanswered; a second submission goes out next to it rather than
  // waiting or being dropped.
  ASSERT_EQ(fake->Requests().size(), 2u);
  EXPECT_EQ(fake->Request(1).form(), (std::vector<FormField>{{"quick_code", "äb3σω"}}));
  EXPECT_EQ(EncryptedPrefs::GetString("code"), "ÄB3ΣΩ");
}

// Two events in two frames: the answer is handled and "in" raised in frame n, "data" follows in
// frame n + 1. Listeners to the first event may already read the sections, but GotClassesData()
// turns true only with the second.
TEST_F(TidemarkAccountsTest, SignInAnnouncesClassDataExactlyOneFrameLater) {
  TidemarkAccounts& client = StartedClient();
  // The login panel reads the client from inside the handler: the state is already there.
  bool signedInSeen = false;
  size_t sectionsSeen = 0;
  // Copies the state as seen from inside the event. Checking after the frame would not notice if
  // the event were raised before the lists were filled.
  client.onTidemarkUserLoggedIn.Subscribe([&] {
    signedInSeen = client.IsLoggedIn();
    sectionsSeen = client.sections.size();
  });
  client.ReceivedCode("AB3CD");
  fake->Respond(0, 200, kClassAnswer);

  // Taken before the Tick, because it names the frame that is about to run, the one in which the
  // answer is handled.
  const std::string answerFrame = NextFrame();
  engine.Tick(1.0f / 60);
  EXPECT_EQ(TakeEvents(), Events{"in@" + answerFrame});
  EXPECT_TRUE(signedInSeen);
  EXPECT_EQ(sectionsSeen, 1u);
  EXPECT_TRUE(client.IsLoggedIn());
  EXPECT_FALSE(client.GotClassesData());

  engine.Tick(1.0f / 60);
  EXPECT_EQ(TakeEvents(), Events{"data@" + std::to_string(std::stoi(answerFrame) + 1)});
  EXPECT_TRUE(client.GotClassesData());
  // Has to be compared in the same frame as the event: the recorded time stands still while
  // Time::time() moves on with the frames below.
  EXPECT_FLOAT_EQ(client.GotClassesDataLastTime(), Time::time());
  EXPECT_GT(client.GotClassesDataLastTime(), 0.0f);
  engine.RunFrames(5);
  EXPECT_TRUE(TakeEvents().empty());  // no further refresh

  ASSERT_EQ(client.sections.size(), 1u);
  EXPECT_EQ(client.sections[0].id, "c-9");
  EXPECT_EQ(client.sections[0].course_id, "C-17");
  EXPECT_EQ(client.sections[0].name, "Marine Biology");
  EXPECT_EQ(client.sections[0].owner, "t1");
  // The second student's id is the number 2 in the JSON and arrives as the text "2".
  EXPECT_EQ(Ids(client.students), (std::vector<std::string>{"s1", "2", "s3", "s4"}));
  EXPECT_EQ(client.students[0].firstAndLastName(), "Lucía Zúñiga");
  EXPECT_EQ(Ids(client.teachers), (std::vector<std::string>{"t1", "t2"}));
  EXPECT_EQ(client.teachers[0].firstName, "Zoë");  // UTF-8 is this platform's own encoding

  // Students in answer order, then only the first teacher.
  EXPECT_EQ(Ids(client.GetAllUsers(false)),
            (std::vector<std::string>{"s1", "2", "s3", "s4", "t1"}));
  // By last name as a reader sorts; the two Ortiz keep their roster order.
  EXPECT_EQ(Ids(client.GetAllUsers(true)), (std::vector<std::string>{"s3", "s4", "2", "t1", "s1"}));
}

// A good sign-in comes first, so that each failure has something it could wrongly clear. With no
// answer, 404, 429 or 503 the user gets the same "not available" text; the other statuses tried
// here carry their number in the message.
TEST_F(TidemarkAccountsTest, FailedRequestsRaiseTheLoginErrorAndChangeNothingElse) {
  TidemarkAccounts& client = StartedClient();
  SignIn(client, "AB3CD", 200, kClassAnswer);
  TakeEvents();

  const struct {
    long status;  // 0: the network failed
    const char* message;
  } cases[] = {
      {0, "Login page not available"},
      {404, "Login page not available"},
      {429, "Login page not available"},  // try later: guessing slowed down
      {503, "Login page not available"},  // try later: too many connections
      {500, "Unknown error occured logging in. Status[500]"},
      {403, "Unknown error occured logging in. Status[403]"},
  };
  for (const auto& c : cases) {
    // The request list keeps growing through the loop, so each case looks up its own index.
    const size_t index = fake->Requests().size();
    client.ReceivedCode("ZZ9ZZ");
    if (c.status == 0)
      fake->FailNetwork(index);
    else
      fake->Respond(index, c.status, R"({"course": false})");
    const std::string frame = NextFrame();
    // Runs two frames past the one with the error, so that a stray "data" event would show up in
    // the comparison.
    engine.RunFrames(3);
    EXPECT_EQ(TakeEvents(), Events{"error:" + std::string(c.message) + "@" + frame}) << c.status;
    EXPECT_TRUE(client.IsLoggedIn());
    EXPECT_EQ(client.sections.size(), 1u);
    EXPECT_EQ(client.students.size(), 4u);
  }
  // The failing code has replaced the good one in the store even though the class of the good one
  // is still loaded.
  EXPECT_EQ(EncryptedPrefs::GetString("code"), "ZZ9ZZ");  // stored when submitted
}

TEST_F(TidemarkAccountsTest, FailureWithoutErrorSubscribersIsQuiet) {
  // With recording off, the fixture does not listen to the client's events, so the error is raised
  // with nobody to hear it.
  TidemarkAccounts& client = AddClient(true, /*record=*/false);
  engine.Tick(1.0f / 60);
  client.ReceivedCode("AB3CD");
  fake->Respond(0, 500, "");
  engine.RunFrames(3);
  EXPECT_FALSE(client.IsLoggedIn());
  EXPECT_FALSE(client.GotClassesData());
  // The routine that waited for the answer has to end on failure too; otherwise each failed
  // attempt would leave one running.
  EXPECT_EQ(client.RunningRoutines(), 0u);
}

// The body "POST ERROR" comes with status 200, so the status alone does not tell success. It
// raises the signed-out event and not the login error.
TEST_F(TidemarkAccountsTest, PostErrorSignsOutButKeepsTheStoredCode) {
  TidemarkAccounts& client = StartedClient();
  SignIn(client, "AB3CD", 200, kClassAnswer);
  TakeEvents();

  // Starts as true so that the false expected below can only come from the handler having run,
  // with the client already signed out at that moment.
  bool stillSignedIn = true;
  client.onTidemarkUserLoggedOut.Subscribe([&] { stillSignedIn = client.IsLoggedIn(); });
  // Read before SignIn, which runs two frames itself; afterwards the number would be too high.
  const std::string frame = NextFrame();
  SignIn(client, "AB3CD", 200, "POST ERROR");
  EXPECT_FALSE(stillSignedIn);
  engine.RunFrames(3);
  EXPECT_EQ(TakeEvents(), Events{"out@" + frame});
  EXPECT_FALSE(client.IsLoggedIn());
  // Here the stored sign-in survives, so the next start can try it again. LogOut() on the other
  // hand blanks both values.
  EXPECT_EQ(EncryptedPrefs::GetString("code"), "AB3CD");
  EXPECT_EQ(EncryptedPrefs::GetString("login_type"), "tidemark");
}

// Whatever a 200 answer holds, "POST ERROR" aside, the client signs in and raises both events;
// unusable parts just leave their list empty. Without a class object the members are dropped as
// well, as with a null course next to one student: 0 sections, 0 students.
TEST_F(TidemarkAccountsTest, AnswersWithoutAClassOrMembersStillSignIn) {
  const struct {
    const char* body;
    size_t sections;
    size_t students;
    size_t teachers;
  } cases[] = {
      {R"({"course": false, "students": [], "teachers": []})", 0, 0, 0},
      {R"({"course": "false"})", 0, 0, 0},
      {"<html>Bad gateway</html>", 0, 0, 0},
      {"", 0, 0, 0},
      {"{}", 0, 0, 0},
      {R"([{"course": {"id": "c"}}])", 0, 0, 0},
      // A "course" that is no class object is no class (not a class with empty ids).
      {R"({"course": null, "students": [{"id": "s"}]})", 0, 0, 0},
      {R"({"course": {"id": "c"}, "students": null, "teachers": [{"id": "t"}]})", 1, 0, 1},
      {R"({"course": {"id": "c"}, "students": {}})", 1, 0, 0},
      {R"({"course": {"id": "c"}})", 1, 0, 0},
      // Entries that are no member objects would be nameless buttons: left out.
      {R"({"course": {}, "students": [{"id": "s", "first_name": "Kai"}, null, 5, "x"]})", 1, 1, 0},
  };
  TidemarkAccounts& client = StartedClient();
  for (const auto& c : cases) {
    // Fills all three lists first, so that a count of 0 below proves the old class was replaced
    // and not merely left unset.
    SignIn(client, "AB3CD", 200, kClassAnswer);  // something to replace
    TakeEvents();
    // Kept as a number, because the class data is expected one frame after the sign-in.
    const int frame = std::stoi(NextFrame());
    SignIn(client, "AB3CD", 200, c.body);
    EXPECT_EQ(TakeEvents(),
              (Events{"in@" + std::to_string(frame), "data@" + std::to_string(frame + 1)}))
        << c.body;
    EXPECT_TRUE(client.IsLoggedIn()) << c.body;
    EXPECT_EQ(client.sections.size(), c.sections) << c.body;
    EXPECT_EQ(client.students.size(), c.students) << c.body;
    EXPECT_EQ(client.teachers.size(), c.teachers) << c.body;
  }
  // The member without "last_name" has an empty one.
  ASSERT_EQ(client.students.size(), 1u);
  // The blank between the names stays when the last name is empty. This reads the roster of the
  // last case in the table, so a new case has to go before it.
  EXPECT_EQ(client.students[0].firstAndLastName(), "Kai ");
}

// Members and class fields are taken over as text whatever their JSON type: 9 becomes "9" and true
// becomes "true". Blanks at the ends are cut, so " C-17 " becomes "C-17".
TEST_F(TidemarkAccountsTest, ValuesAreReadAsText) {
  TidemarkAccounts& client = StartedClient();
  SignIn(client, "AB3CD", 200,
         R"({"course": {"id": 9, "course_id": " C-17 ", "title": "Say \"hi\"", "owner_id": true},
             "students": [{"id": 1.5, "first_name": {"a": "b"}, "last_name": null}]})");
  ASSERT_EQ(client.sections.size(), 1u);
  EXPECT_EQ(client.sections[0].id, "9");
  EXPECT_EQ(client.sections[0].course_id, "C-17");
  EXPECT_EQ(client.sections[0].name, "Say \\ hi\\");  // quotes turn into blanks, as on the wire
  EXPECT_EQ(client.sections[0].owner, "true");
  ASSERT_EQ(client.students.size(), 1u);
  EXPECT_EQ(client.students[0].id, "1.5");
  // An object is written out compactly as {"a":"b"} first; its four quotes then become blanks.
  EXPECT_EQ(client.students[0].firstName, "{ a : b }");
  EXPECT_EQ(client.students[0].lastName, "");  // null is no name
}

// The stored sign-in may belong to an earlier run, so logging out has to blank it even if this
// client never signed in.
TEST_F(TidemarkAccountsTest, LogOutBlanksTheStoredSignInEvenWhenNotSignedIn) {
  EncryptedPrefs::SetString("code", "AB3CD");
  EncryptedPrefs::SetString("login_type", "tidemark");
  TidemarkAccounts& client = AddClient(/*autoLogin=*/false);
  engine.Tick(1.0f / 60);
  EXPECT_EQ(fake->Requests().size(), 0u);

  client.LogOut();
  // The event comes straight from the call, with no frame in between; only frame 1 has run so far.
  EXPECT_EQ(TakeEvents(), Events{"out@1"});
  EXPECT_TRUE(EncryptedPrefs::HasKey("code"));  // written empty, not removed
  // The default "unset" tells a value stored as empty from one that is missing, which would both
  // read as "" otherwise.
  EXPECT_EQ(EncryptedPrefs::GetString("code", "unset"), "");
  EXPECT_EQ(EncryptedPrefs::GetString("login_type", "unset"), "");
  EXPECT_FALSE(client.GotClassesData());

  // The second half logs out from a real sign-in, to see the lists and the kept code go.
  SignIn(client, "AB3CD", 200, kClassAnswer);
  TakeEvents();
  client.LogOut();
  EXPECT_EQ(TakeEvents().size(), 1u);
  EXPECT_FALSE(client.IsLoggedIn());
  EXPECT_TRUE(client.sections.empty());
  EXPECT_TRUE(client.students.empty());
  EXPECT_TRUE(client.teachers.empty());
  EXPECT_TRUE(client.GetAllUsers(true).empty());
  EXPECT_FALSE(client.user.code.has_value());
  EXPECT_TRUE(client.GotClassesData());  // stays as it was
}

// Three things have to hold together for a submission at start: automatic login is on, a code is
// stored, and the stored login type is "tidemark". Each refused case breaks exactly one of them.
TEST_F(TidemarkAccountsTest, StartSubmitsTheStoredCodeOnlyForARememberedClassCodeSignIn) {
  const struct {
    const char* code;
    const char* loginType;
    bool autoLogin;
    bool submits;
  } cases[] = {
      {"AB3CD", "tidemark", true, true},
      {"AB3CD", "google", true, false},  // the Google client's sign-in
      {"AB3CD", "tidemark", false, false},
      {"", "tidemark", true, false},
      {"AB3CD", "", true, false},
  };
  for (const auto& c : cases) {
    Prefs::UseMemory();
    EncryptedPrefs::SetString("code", c.code);
    EncryptedPrefs::SetString("login_type", c.loginType);
    EncryptedPrefs::ClearKey();  // the client sets the key itself
    // Requests of earlier cases stay in the list, so the check counts from here.
    const size_t before = fake->Requests().size();
    TidemarkAccounts& client = AddClient(c.autoLogin);
    engine.Tick(1.0f / 60);
    ASSERT_EQ(fake->Requests().size(), before + (c.submits ? 1 : 0)) << c.loginType;
    if (c.submits) {
      EXPECT_EQ(fake->Request(before).form(), (std::vector<FormField>{{"quick_code", "ab3cd"}}));
      // The sent form is lower-case, but the client's own copy is the stored spelling.
      EXPECT_EQ(client.user.code, std::optional<std::string>("AB3CD"));
    } else {
      EXPECT_FALSE(client.user.code.has_value());
    }
    // Removes the client at once, so that it is gone before the next case adds its own.
    SceneObject::DestroyImmediate(client.gameObject());
  }
}

// Start-up must neither wipe a code that is already there nor send it a second time.
TEST_F(TidemarkAccountsTest, CodeSubmittedBeforeStartIsKept) {
  TidemarkAccounts& client = AddClient(/*autoLogin=*/false);
  client.ReceivedCode("AB3CD");  // a web launch link, before the client's first frame
  engine.Tick(1.0f / 60);
  EXPECT_EQ(client.user.code, std::optional<std::string>("AB3CD"));
  EXPECT_EQ(fake->Requests().size(), 1u);
}

// The page's host decides only in a web build: the Android case has the development page set and
// still goes to production. An unknown host gives an empty address, and the request is made all
// the same and then fails.
TEST_F(TidemarkAccountsTest, WebBuildChoosesTheServiceByThePageHost) {
  const struct {
    RuntimePlatform platform;
    const char* page;
    const char* address;
    const char* line;  // empty: no address-choice line
  } cases[] = {
      {RuntimePlatform::WebGLPlayer, "http://localhost:8000/index.html", kLocalTestAddress,
       "Running on LOCALHOST in WebGL... Let's send stuff to there!"},
      {RuntimePlatform::WebGLPlayer, "https://dev.play.reef.test/?quicklaunch=ab3cd",
       kDevelopmentAddress, "Running on DEV in WebGL... Let's send stuff to DEV Accounts!"},
      {RuntimePlatform::WebGLPlayer, "https://play.reef.test/", kProductionAddress,
       "Running on PROD in WebGL... Let's send stuff to PROD Account!"},
      {RuntimePlatform::WebGLPlayer, "https://mirror.example/", "",
       "Running on an unknown server... login URL is going to be invalid!"},
      {RuntimePlatform::Android, "https://dev.play.reef.test/", kProductionAddress, ""},
  };
  // One client goes through all cases, so the address has to be chosen anew at each submission and
  // not once at start.
  TidemarkAccounts& client = StartedClient();
  for (const auto& c : cases) {
    Application::SetPlatform(c.platform);
    Application::SetAbsoluteURL(c.page);
    LogCapture log;
    const size_t index = fake->Requests().size();
    client.ReceivedCode("AB3CD");
    ASSERT_EQ(fake->Requests().size(), index + 1);
    EXPECT_EQ(fake->Request(index).url(), c.address) << c.page;
    // The launch line is compared with this flag, which checks both directions: it must be logged
    // in a web build and must not be logged elsewhere.
    const bool web = c.platform == RuntimePlatform::WebGLPlayer;
    EXPECT_EQ(
        log.Has(LogLevel::Info, "*** *** Launched via WebGL... But where did it launch??? \n" +
                                    std::string(c.page) + "\n *** ***"),
        web)
        << c.page;
    if (web) {
      EXPECT_TRUE(log.Contains(c.line)) << c.page;
    }
    EXPECT_TRUE(log.Has(LogLevel::Info, Application::PlatformName(c.platform)));
    // Finishes this case's request, so that none stays open while the platform changes for the
    // next one.
    fake->FailNetwork(index);
    engine.Tick(1.0f / 60);
  }
}

// The lookup also finds a client whose object is inactive. After the client is destroyed it has to
// give null instead of the old pointer, and then pick up a newly added client.
TEST_F(TidemarkAccountsTest, InstanceIsFoundKeptAndFoundAgain) {
  EXPECT_EQ(TidemarkAccounts::instance(), nullptr);
  TidemarkAccounts& hidden = AddClient(/*autoLogin=*/false);
  hidden.gameObject().SetActive(false);
  EXPECT_EQ(TidemarkAccounts::instance(), &hidden);

  // Submitting shows the client's object so that its request can run.
  hidden.ReceivedCode("AB3CD");
  EXPECT_TRUE(hidden.gameObject().activeSelf());
  EXPECT_EQ(fake->Requests().size(), 1u);

  SceneObject::Destroy(hidden.gameObject());
  // Destroy() is followed by a frame here, since the object need not be gone before that.
  engine.Tick(1.0f / 60);
  EXPECT_EQ(TidemarkAccounts::instance(), nullptr);
  TidemarkAccounts& next = AddClient();
  EXPECT_EQ(TidemarkAccounts::instance(), &next);
}

// Answers are not matched to the latest submission. The request for BBBBB is answered first and
// the one for AAAAA second, so the lists end up with class "a" while the user's code is still
// BBBBB.
TEST_F(TidemarkAccountsTest, TheLastAnswerHandledDecidesTheLists) {
  TidemarkAccounts& client = StartedClient();
  client.ReceivedCode("AAAAA");
  client.ReceivedCode("BBBBB");
  ASSERT_EQ(fake->Requests().size(), 2u);
  fake->Respond(1, 200, R"({"course": {"id": "b"}, "students": [{"id": "s-b"}]})");
  // Lets the client handle the second request's answer before the first one arrives; given
  // together, their order would not be fixed by the test.
  engine.Tick(1.0f / 60);
  fake->Respond(0, 200, R"({"course": {"id": "a"}, "students": [{"id": "s-a"}]})");
  engine.RunFrames(3);
  ASSERT_EQ(client.sections.size(), 1u);
  EXPECT_EQ(client.sections[0].id, "a");
  EXPECT_EQ(Ids(client.students), std::vector<std::string>{"s-a"});
  EXPECT_EQ(client.user.code, std::optional<std::string>("BBBBB"));  // the last submitted
}

}  // namespace

// The Google sign-in over real HTTP against a fake Google on 127.0.0.1: the authorization
// page's address, the redirect and its state, the code exchange and its refusals, the account,
// and the courses and rosters read page by page.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "FakeGoogle.h"
#include "GoogleFixture.h"
#include "accounts/GoogleAnswers.h"
#include "platform/base/Log.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/UrlEscape.h"

using namespace platform;
using accounts_test::FakeGoogle;
using accounts_test::FakePerson;
using accounts_test::GoogleFixture;
using Strings = std::vector<std::string>;

namespace {

// Keeps empty parts, so n separators give n + 1 parts: "a&&b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(by); at != std::string::npos; at = text.find(by, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // What follows the last separator, or the whole text if there was none.
  parts.push_back(text.substr(start));
  return parts;
}

// Ids count from 0: Students(2, "s") gives s0 and s1. The tests use it for teachers too, with
// another prefix.
std::vector<FakePerson> Students(int count, const std::string& prefix) {
  std::vector<FakePerson> out;
  for (int i = 0; i < count; ++i)
    out.push_back({prefix + std::to_string(i), "Given" + std::to_string(i),
                   "Family" + std::to_string(i), prefix + std::to_string(i) + "@school.example"});
  return out;
}

class GoogleClassroomWireTest : public GoogleFixture {
 protected:
  void SetUp() override {
    // Replaces the transport with real HTTP and overrides the service addresses set by the base
    // constructor. It has to happen before a client is added and sends its first request.
    Http::SetTransport(std::make_unique<CurlTransport>());
    UseGoogleAt(google.Base());
  }

  // A started client with nothing stored.
  GoogleClassroom& StartedClient() {
    GoogleClassroom& client = AddGoogle();
    engine.Tick(1.0f / 60);
    return client;
  }

  // Opens the sign-in page and brings back Google's redirect with `code`.
  void SignInThroughTheBrowser(GoogleClassroom& client, const std::string& code) {
    // The page must be opened first, because StateSent() reads the state from the address this
    // call hands to the browser. A redirect with any other state would not be taken.
    client.LogInWithGoogle();
    listener->onOpenUrl(std::string(accounts_test::kRedirectUri) + "?state=" + StateSent() +
                        "&code=" + code + "&scope=email%20profile");
  }

  // The state of the last authorization address opened.
  std::string StateSent() const {
    // Needs at least one opened address, since back() on an empty list is undefined. The state is
    // found by its name, not its position, and an address without one gives an empty text.
    for (const std::string& p : Split(browser->opened().back(), '&'))
      if (p.rfind("state=", 0) == 0) return p.substr(6);
    return {};
  }

  // Waits until nothing more arrives at the fake Google for a moment.
  void Settle() {
    // The server answers in real time, so each round sleeps about a millisecond per frame for 30
    // frames. The loop ends only after a round that brought no new request and left none in
    // flight; a slow answer therefore prolongs the wait.
    size_t seen = 0;
    do {
      seen = google.server.RequestCount();
      for (int i = 0; i < 30; ++i) {
        engine.Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } while (google.server.RequestCount() != seen || Http::Transport().InFlight() > 0);
  }

  // Each test gets a new fixture and with it a new server, so request counts and recorded targets
  // start from nothing.
  FakeGoogle google;
};

TEST_F(GoogleClassroomWireTest, AuthorizationAddressHasItsFiveParametersInOrder) {
  // The slash is there on purpose: escaping would turn it into %2F, so the check of the last
  // parameter can tell a raw client id from an escaped one.
  Config::Set("google.clientId", "1234-reef_x.apps/googleusercontent.com");
  GoogleClassroom& client = StartedClient();
  LogCapture log;
  client.LogInWithGoogle();

  ASSERT_EQ(browser->opened().size(), 1u);
  const std::string& address = browser->opened()[0];
  const std::string page = google.Base() + "/o/oauth2/v2/auth?";
  ASSERT_EQ(address.substr(0, page.size()), page);
  const Strings params = Split(address.substr(page.size()), '&');
  // Asserted before the parts are indexed; a missing parameter would otherwise read past the end.
  ASSERT_EQ(params.size(), 5u) << address;
  // Spaces between scopes become %20 rather than '+', and the colons and slashes within them are
  // escaped too.
  EXPECT_EQ(params[0],
            "scope=email%20profile%20https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fclassroom.courses."
            "readonly%20https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fclassroom.rosters.readonly");
  EXPECT_EQ(params[1], "response_type=code");
  EXPECT_EQ(params[2].substr(0, 6), "state=");
  EXPECT_EQ(params[3], "redirect_uri=reefscope%3A%2Foauth2redirect");
  EXPECT_EQ(params[4], "client_id=1234-reef_x.apps/googleusercontent.com") << "not escaped";
  EXPECT_FALSE(log.Contains(StateSent())) << "the log names the page alone";

  client.LogInWithGoogle();
  // A second click must draw a new state. substr(6) drops the "state=" in front of the earlier
  // one.
  EXPECT_NE(StateSent(), params[2].substr(6));
}

TEST_F(GoogleClassroomWireTest, StatesAreDrawnFromTheWholeAlphabetAndLengthRange) {
  const std::string alphabet = google_answers::kStateAlphabet;
  std::set<char> seen;
  // Starting values outside the allowed range, so the first state drawn replaces both.
  size_t shortest = 1000, longest = 0;
  for (int i = 0; i < 300; ++i) {
    const std::string state = google_answers::NewState();
    ASSERT_GE(state.size(), 43u);
    ASSERT_LE(state.size(), 127u);
    shortest = std::min(shortest, state.size());
    longest = std::max(longest, state.size());
    for (char c : state) {
      ASSERT_NE(alphabet.find(c), std::string::npos) << state;
      seen.insert(c);
    }
  }
  // Every character seen was already found in the alphabet, so equal sizes mean that each one was
  // drawn and that the alphabet repeats none. 300 states of at least 43 characters give 12,900
  // draws or more.
  EXPECT_EQ(seen.size(), alphabet.size());
  // Of the 85 lengths from 43 to 127, 12 lie below 55 and 12 above 115. With evenly spread
  // lengths, 300 draws practically cannot miss either end, so this check should not fail by
  // chance.
  EXPECT_LT(shortest, 55u);
  EXPECT_GT(longest, 115u);
}

TEST_F(GoogleClassroomWireTest, OnlyTheLatestStateIsTakenAndOnlyOnce) {
  GoogleClassroom& client = StartedClient();
  client.LogInWithGoogle();
  const std::string first = StateSent();
  client.LogInWithGoogle();
  const std::string second = StateSent();
  const std::string redirect = std::string(accounts_test::kRedirectUri) + "?state=";

  // Neither an outdated state nor an empty one is taken, and neither ends the wait: the right
  // redirect must still work afterwards.
  listener->onOpenUrl(redirect + first + "&code=4/first");
  listener->onOpenUrl(redirect + "&code=4/nostate");
  EXPECT_TRUE(client.AwaitingRedirect());
  listener->onOpenUrl(redirect + second + "&code=4/second");
  EXPECT_FALSE(client.AwaitingRedirect());
  ASSERT_TRUE(RunUntil([&] { return client.GotClassesData(); }));
  // The same address again (the launching address after a pause) is not exchanged twice.
  listener->onOpenUrl(redirect + second + "&code=4/second");
  Settle();

  // Each comparison adds 1 or 0, so this counts the token requests among everything the server
  // saw.
  int exchanges = 0;
  for (const std::string& t : google.Targets()) exchanges += t == "POST /oauth2/v4/token";
  EXPECT_EQ(exchanges, 1);
  // The first 14 characters stop one short of the full "second", which is enough to tell this code
  // from "4/first" and "4/nostate".
  EXPECT_EQ(google.TokenBody().substr(0, 14), "code=4%2Fsecon");
  EXPECT_EQ(TakeEventNames(), (Strings{"in", "data"}));
}

TEST_F(GoogleClassroomWireTest, CodeIsCutAtTheNextParameterOrRunsToTheEnd) {
  // The code stands last, first, and before a parameter that has no value. In the last case
  // "4/0Ab&c" is cut at the '&' although no '=' follows.
  const struct {
    std::string tail;  // after the redirect address's "?"
    std::string sent;  // the code as the token request carries it
  } cases[] = {
      {"state=S&code=4/0AbC-d_e", "4%2F0AbC-d_e"},
      {"code=4/0Xy&state=S&scope=email", "4%2F0Xy"},
      {"state=S&code=4/0Ab&c", "4%2F0Ab"},
  };
  GoogleClassroom& client = StartedClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    client.LogInWithGoogle();
    std::string tail = c.tail;
    // Adding 6 skips "state=" and lands on the placeholder S, which gives way to the real state.
    // This is done anew for each case because every log-in draws another one.
    tail.replace(tail.find("state=S") + 6, 1, StateSent());
    // The count so far is also the index of the next request, so Requests()[before] is this case's
    // token exchange once it has arrived.
    const size_t before = google.server.RequestCount();
    listener->onOpenUrl(std::string(accounts_test::kRedirectUri) + "?" + tail);
    ASSERT_TRUE(google.server.WaitForRequests(before + 1));
    const auto got = google.server.Requests()[before];
    EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
    // No client secret: the game has none to send.
    EXPECT_EQ(got.body, "code=" + c.sent + "&client_id=" + accounts_test::kClientId +
                            "&redirect_uri=reefscope%3A%2Foauth2redirect"
                            "&grant_type=authorization_code");
    // Lets the account and course requests of this sign-in finish, or they would be counted as the
    // next case's.
    Settle();
  }
}

TEST_F(GoogleClassroomWireTest, ASignInReadsTheAccountAndEveryCourseWithoutLoggingASecret) {
  google.AddCourse("c1", "g-teacher", Students(2, "s"), {{"g-teacher", "Marina", "Reefton", ""}});
  GoogleClassroom& client = StartedClient();
  // Captures from before the sign-in, so the whole path from the redirect to the rosters is
  // covered by the log checks below.
  LogCapture log;
  SignInThroughTheBrowser(client, "4/0AbSecretCode");
  ASSERT_TRUE(RunUntil([&] { return client.GotClassesData(); }));

  // The order is part of the check: each answer is needed for the next request, from the token to
  // the account, the courses and the course's two rosters.
  EXPECT_EQ(google.Targets(),
            (Strings{"POST /oauth2/v4/token", "GET /oauth2/v2/userinfo", "GET /v1/courses",
                     "GET /v1/courses/c1/students", "GET /v1/courses/c1/teachers"}));
  for (const auto& r : google.server.Requests()) {
    if (r.method == "GET") {
      EXPECT_EQ(r.Header("authorization"), std::string("Bearer ") + FakeGoogle::kAccessToken);
    }
  }
  EXPECT_TRUE(client.IsLoggedIn());
  EXPECT_EQ(client.user.fullName, "Marina Reefton");
  EXPECT_EQ(client.user.hd, "school.example");
  EXPECT_EQ(client.user.expires_in, std::optional<std::string>("3599"));
  ASSERT_EQ(client.sections.size(), 1u);
  EXPECT_EQ(client.sections[0].NameForClassSelection(), "<size=11>Period c1</size>\nCourse c1");
  EXPECT_TRUE(client.sections[0].IsActive());
  EXPECT_EQ(client.students.size(), 2u);
  EXPECT_EQ(TakeEventNames(), (Strings{"in", "data"}));

  // Remembered encrypted, never in the clear; and nothing secret reached the log.
  EXPECT_EQ(EncryptedPrefs::GetString("code"), "4/0AbSecretCode");
  EXPECT_EQ(EncryptedPrefs::GetString("login_type"), "google");
  EXPECT_EQ(EncryptedPrefs::GetString("access_token"), FakeGoogle::kAccessToken);
  EXPECT_EQ(EncryptedPrefs::GetString("refresh_token"), "1//fresh-refresh");
  EXPECT_FALSE(Prefs::HasKey("access_token"));
  // The code is looked for both raw and escaped, since the token request's body carries it as
  // 4%2F0AbSecretCode.
  for (const char* secret : {"4/0AbSecretCode", "4%2F0AbSecretCode", FakeGoogle::kAccessToken,
                             "1//fresh-refresh", "eyJ.fresh-id"})
    EXPECT_FALSE(log.Contains(secret)) << secret;
}

TEST_F(GoogleClassroomWireTest, RefusedCodesSignOutOrSayWhyByGooglesError) {
  // The status decides before the error's name does: invalid_grant signs out with 401 but is only
  // reported with 400. Answers without a usable error, and a 200 without a token, raise no event.
  // Except after a sign-out, the code stays stored.
  const struct {
    int status;
    std::string body;
    Strings events;
    std::string storedCode;  // what "code" holds afterwards
  } cases[] = {
      {401, R"({"error":"invalid_grant","error_description":"invalid code"})", {"out"}, ""},
      {400,
       R"({"error":"invalid_request","error_description":"Missing code"})",
       {"error:invalid_request"},
       "4/refused"},
      {400,
       R"({"error":"invalid_grant","error_description":"Bad Request"})",
       {"error:invalid_grant"},
       "4/refused"},
      {400, "not json", {}, "4/refused"},
      {500, R"({"error":"internal"})", {}, "4/refused"},
      {200, R"({"token_type":"Bearer"})", {}, "4/refused"},  // passed, but no access token
  };
  GoogleClassroom& client = StartedClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    google.AnswerToken(c.status, c.body);
    const size_t before = google.server.RequestCount();
    // A code entered by hand needs no browser and no state, so the same client can go straight
    // through all the cases.
    client.ManuallyEnterCode("4/refused");
    ASSERT_TRUE(google.server.WaitForRequests(before + 1));
    Settle();
    EXPECT_EQ(TakeEventNames(), c.events);
    EXPECT_EQ(EncryptedPrefs::GetString("code"), c.storedCode);
    // The login type is blanked together with the code and otherwise stays "google", so the two
    // always agree.
    EXPECT_EQ(EncryptedPrefs::GetString("login_type"), c.storedCode.empty() ? "" : "google");
    EXPECT_FALSE(client.IsLoggedIn());
    EXPECT_EQ(google.server.RequestCount(), before + 1) << "nothing asked after a refusal";
  }
}

TEST_F(GoogleClassroomWireTest, RostersFollowEachCourseInTheOrderListed) {
  const FakePerson shared{"s-both", "Kai", "Nakamura", ""};  // no e-mail in the profile
  google.AddCourse("c1", "owner-1", {shared, {"s-a", "Ana", "Ortiz", "ana@school.example"}},
                   {{"t-1", "Tom", "First", ""}, {"t-2", "Tia", "Second", ""}});
  google.AddCourse("c2", "owner-2", {shared}, {{"t-3", "Ted", "Third", ""}});
  // The failed listing must not stop the sign-in: the class data still arrives, and the course
  // falls back to its owner.
  google.Fail("/v1/courses/c2/teachers");
  GoogleClassroom& client = StartedClient();
  SignInThroughTheBrowser(client, "4/code");
  ASSERT_TRUE(RunUntil([&] { return client.GotClassesData(); }));

  ASSERT_EQ(client.sections.size(), 2u);
  // Two teachers: the course ends with the second. A failed teacher listing keeps the owner.
  EXPECT_EQ(client.sections[0].teacher, "t-2");
  EXPECT_EQ(client.sections[1].teacher, "owner-2");
  EXPECT_EQ(client.sections[0].students, (std::optional<Strings>{{"s-both", "s-a"}}));
  EXPECT_EQ(client.sections[1].students, (std::optional<Strings>{{"s-both"}}));
  // Two students from c1 and one from c2. The shared student is not merged, so an index in this
  // list does not stand for one person.
  ASSERT_EQ(client.students.size(), 3u);
  EXPECT_EQ(client.students[0].id, "s-both");
  EXPECT_EQ(client.students[2].id, "s-both") << "listed once per course";
  EXPECT_EQ(client.students[0].email, "");
  EXPECT_EQ(client.students[1].email, "ana@school.example");
  EXPECT_EQ(client.students[1].firstAndLastName(), "Ana Ortiz");
  // Both are from c1; t-3 belongs to the listing that failed and does not appear.
  ASSERT_EQ(client.teachers.size(), 2u);
  EXPECT_EQ(client.teachers[1].id, "t-2");
}

TEST_F(GoogleClassroomWireTest, EveryPageOfEveryListingIsReadInOrder) {
  // Three courses at two a page need a second page. The rosters here are paged by 30, so 45
  // students and 31 teachers take two pages each, the last holding a single teacher.
  google.coursePageSize = 2;
  google.AddCourse("c1", "t0", Students(45, "s"), Students(31, "t"));
  google.AddCourse("c2", "t0", Students(1, "x"), {});
  google.AddCourse("c3", "t0", {}, {});
  GoogleClassroom& client = StartedClient();
  SignInThroughTheBrowser(client, "4/code");
  ASSERT_TRUE(RunUntil([&] { return client.GotClassesData(); }));

  const Strings targets = google.Targets();
  // Skips the token and account requests, which come first in every sign-in through the browser.
  const Strings listings(targets.begin() + 2, targets.end());
  // All course pages are read before the first roster, then each course in turn with its students
  // before its teachers. An empty roster still costs one request.
  EXPECT_EQ(listings,
            (Strings{"GET /v1/courses", "GET /v1/courses?pageToken=page-2",
                     "GET /v1/courses/c1/students", "GET /v1/courses/c1/students?pageToken=page-30",
                     "GET /v1/courses/c1/teachers", "GET /v1/courses/c1/teachers?pageToken=page-30",
                     "GET /v1/courses/c2/students", "GET /v1/courses/c2/teachers",
                     "GET /v1/courses/c3/students", "GET /v1/courses/c3/teachers"}));
  ASSERT_EQ(client.sections.size(), 3u);
  EXPECT_EQ(client.sections[2].id, "c3");
  ASSERT_EQ(client.sections[0].students->size(), 45u);
  EXPECT_EQ(client.sections[0].students->at(30), "s30") << "the second page follows the first";
  EXPECT_EQ(client.sections[0].teacher, "t30") << "the last teacher of the last page";
  // 45 from c1, one from c2 and none from c3, joined in course order, so x0 follows s44.
  ASSERT_EQ(client.students.size(), 46u);
  EXPECT_EQ(client.students[44].id, "s44");
  EXPECT_EQ(client.students[45].id, "x0");
}

TEST_F(GoogleClassroomWireTest, AFailedLaterPageCountsAsAFailedListing) {
  google.pageSize = 2;
  google.AddCourse("c1", "owner", Students(3, "s"), Students(3, "t"));
  GoogleClassroom& client = StartedClient();
  // The second page of each roster fails: Google answers 500 to any paged roster request.
  google.server.On("GET", "/v1/courses/c1/students", [](const testsupport::RecordedRequest& r) {
    if (r.target.find("pageToken") != std::string::npos)
      return testsupport::LoopbackReply{500, "{}", "application/json", {}};
    // The first page succeeds with two students and names a next page, so the failure comes when
    // part of the roster is already in hand.
    return testsupport::LoopbackReply{
        200,
        R"({"students":[{"userId":"s0"},{"userId":"s1"}],"nextPageToken":"page-2"})",
        "application/json",
        {}};
  });
  SignInThroughTheBrowser(client, "4/code");
  ASSERT_TRUE(RunUntil([&] { return client.GotClassesData(); }));
  ASSERT_EQ(client.sections.size(), 1u);
  // The list is present but empty, not absent, and s0 and s1 from the good page are dropped.
  EXPECT_EQ(client.sections[0].students, std::optional<Strings>(Strings{}))
      << "half a roster would lose students without a word";
  EXPECT_TRUE(client.students.empty());
  EXPECT_EQ(client.sections[0].teacher, "t2") << "the teachers' pages all arrived";
}

TEST_F(GoogleClassroomWireTest, StoredSignInIsTakenUpAgainAtStart) {
  // Stored tokens are tried as they are, and a refusal signs out without trying the stored code.
  // The code is exchanged only when no token is stored. The last case has good tokens but another
  // login type, so this client asks nothing.
  const struct {
    const char* name;
    std::string loginType;
    std::string tokenType;
    std::string accessToken;
    Strings requests;
    Strings events;
  } cases[] = {
      {"fresh tokens",
       "google",
       "Bearer",
       FakeGoogle::kAccessToken,
       {"GET /oauth2/v2/userinfo", "GET /v1/courses"},
       {"in", "data"}},
      {"expired tokens", "google", "Bearer", "ya29.expired", {"GET /oauth2/v2/userinfo"}, {"out"}},
      {"a code alone",
       "google",
       "",
       "",
       {"POST /oauth2/v4/token", "GET /oauth2/v2/userinfo", "GET /v1/courses"},
       {"in", "data"}},
      {"a class code", "tidemark", "Bearer", FakeGoogle::kAccessToken, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreSignIn("4/stored", c.tokenType, c.accessToken);
    // Must follow StoreSignIn, which always writes "google" as the login type.
    EncryptedPrefs::SetString("login_type", c.loginType);
    const size_t before = google.server.RequestCount();
    GoogleClassroom& client = AddGoogle();
    engine.Tick(1.0f / 60);
    Settle();
    const Strings targets = google.Targets();
    EXPECT_EQ(Strings(targets.begin() + before, targets.end()), c.requests);
    EXPECT_EQ(TakeEventNames(), c.events);
    // Client and listener both go before the next case; left in the scene, they would run on
    // beside the new pair.
    SceneObject::DestroyImmediate(client.gameObject());
    SceneObject::DestroyImmediate(listener->gameObject());
  }
}

TEST_F(GoogleClassroomWireTest, ExpiredStoredTokensSignOutAndKeepWhatSignOutKeeps) {
  StoreSignIn("4/stored", "Bearer", "ya29.expired");
  GoogleClassroom& client = AddGoogle();
  engine.Tick(1.0f / 60);
  ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
  EXPECT_EQ(TakeEventNames(), Strings{"out"});
  EXPECT_FALSE(client.IsLoggedIn());
  // These four are overwritten with empty texts, and a later start then finds no sign-in to take
  // up. The three checked below are left as they were.
  for (const char* blanked : {"code", "login_type", "token_type", "access_token"})
    EXPECT_EQ(EncryptedPrefs::GetString(blanked), "") << blanked;
  EXPECT_EQ(EncryptedPrefs::GetString("expires_in"), "3599");
  EXPECT_EQ(EncryptedPrefs::GetString("refresh_token"), "1//stored-refresh");
  EXPECT_EQ(EncryptedPrefs::GetString("id_token"), "eyJ.stored-id");
}

TEST_F(GoogleClassroomWireTest, SigningOutWhileCoursesAreOnTheirWayKeepsNoneOfThem) {
  google.AddCourse("c1", "owner", Students(2, "s"), {});
  google.server.Hold("/v1/courses");
  GoogleClassroom& client = StartedClient();
  SignInThroughTheBrowser(client, "4/code");
  // The third request is the course listing, after the token and the account. Waiting for it makes
  // sure the sign-out comes while that answer is held back.
  ASSERT_TRUE(RunUntil([&] { return google.server.RequestCount() == 3; }));
  client.LogOutOfGoogleClassroom();
  // The answer has to be released before Settle(), which keeps running as long as a request is in
  // flight.
  google.server.ReleaseHeld();
  Settle();
  EXPECT_TRUE(client.sections.empty());
  EXPECT_TRUE(client.students.empty());
  EXPECT_FALSE(client.GotClassesData());
  // No "data" follows "out": the late answer must neither fill the lists nor announce classes.
  EXPECT_EQ(TakeEventNames(), (Strings{"in", "out"}));
}

}  // namespace

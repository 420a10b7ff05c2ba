// The teacher page: nothing of a class without signing in; the set-up token's session, the
// controls with their guard and confirmations, sign-out, and journals escaped.

#include <fstream>
#include <sstream>

#include "ServerFixture.h"

namespace server_test {
namespace {

const char* kForm = "application/x-www-form-urlencoded";

// Sends the token itself with each request, with no session or cookie; passing a wrong token gives
// a refused request.
httplib::Headers Bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

// No answer counts as not having the text, so a check that text is absent also passes when the
// request failed. Assert the answer first where that matters.
bool Has(const httplib::Result& page, const std::string& text) {
  return page && page->body.find(text) != std::string::npos;
}

TEST_F(ServerTest, TeacherPageRefusesEveryRequestWithoutSigningIn) {
  // The made-up token has 32 characters, the length of a real one, so it is refused for its value
  // and not for its form.
  const httplib::Headers credentials[] = {
      {},
      Bearer("0123456789abcdef0123456789abcdef"),
      {{"Cookie", "reefscope_session=wrong"}},
      {{"Cookie", "reefscope_session=" + token_}},  // the token is not a session
      {{"Cookie", "reefscope_teacher=" + token_}},  // nor is the old cookie
  };
  for (const httplib::Headers& headers : credentials) {
    // The unknown class ZZZZZ must answer 401 like the real one; a 404 would tell a stranger which
    // codes exist.
    for (const char* path : {"/", "/class/AB3CD", "/class/ZZZZZ", "/class/AB3CD/roster",
                             "/class/AB3CD/journal.csv", "/accounts", "/sessions"}) {
      httplib::Result page = Client().Get(path, headers);
      ASSERT_TRUE(page);
      EXPECT_EQ(page->status, 401) << path;
      EXPECT_FALSE(Has(page, "Kealoha")) << path;
      EXPECT_FALSE(Has(page, "Reef Biology")) << path;
    }
    EXPECT_EQ(Client().Get("/class/AB3CD/events", headers)->status, 401);
    EXPECT_EQ(
        Client().Post("/class/AB3CD/access", headers, "activity=vrdive&open=1", kForm)->status,
        401);
    EXPECT_EQ(Client().Post("/class/AB3CD/region", headers, "region=INDO-PACIFIC", kForm)->status,
              401);
  }
  // The progress is read the way the game reads it, after all the refused posts: the tag dive is
  // still closed and the region unchanged.
  nlohmann::json data = Progress(MemberId("Noa"))["data"];
  EXPECT_EQ(data["vrTagDive"], 0);
  EXPECT_EQ(data["diveSite"], "EASTERN PACIFIC");
}

TEST_F(ServerTest, SetUpTokenOpensASessionAndTheControlsConfirmEveryChange) {
  EXPECT_EQ(Client().Post("/login", "token=not-it", kForm)->status, 401);
  // This sign-in is done by hand to look at the raw cookie. The browser below opens a second
  // session, which the rest of the test uses.
  httplib::Result login = Client().Post("/login", "token=" + token_, kForm);
  ASSERT_EQ(login->status, 303);
  std::string cookie = login->get_header_value("Set-Cookie");
  EXPECT_EQ(cookie.find(token_), std::string::npos) << "the cookie holds a session, not the token";
  EXPECT_NE(cookie.find("; Path=/; HttpOnly; SameSite=Strict"), std::string::npos) << cookie;
  Browser browser = SignInForSetUp();
  ASSERT_FALSE(browser.guard.empty());

  httplib::Result classes = Client().Get("/", browser.headers);
  ASSERT_EQ(classes->status, 200);
  EXPECT_TRUE(Has(classes, "href=\"/class/OTHER\""));
  // The class is found by its code in lower case, too.
  httplib::Result page = Client().Get("/class/ab3cd", browser.headers);
  ASSERT_EQ(page->status, 200);
  EXPECT_TRUE(Has(page, "Élodie Ábrego"));
  EXPECT_TRUE(Has(page, "<option selected>EASTERN PACIFIC</option>"));
  // The game never gates the hunt: shown as always open, with nothing to press.
  EXPECT_TRUE(Has(page, "Always open"));
  EXPECT_FALSE(Has(page, "Lock Hunt"));
  EXPECT_TRUE(Has(page, "Unlock Tag"));

  // A cookie alone could come from another site's form: refused without the page's guard.
  EXPECT_EQ(Client()
                .Post("/class/AB3CD/access", browser.headers, "activity=vrdive&open=1", kForm)
                ->status,
            403);
  // Besides the 403, the game must still see the dive as locked: the refusal comes before the
  // change.
  EXPECT_EQ(Progress(MemberId("Noa"))["data"]["vrTagDive"], 0);

  // The answer is a redirect to the class page, so reloading that page does not post the change
  // again.
  httplib::Result unlock = Change(browser, "/class/AB3CD/access", "activity=vrdive&open=1");
  EXPECT_EQ(unlock->status, 303);
  EXPECT_EQ(unlock->get_header_value("Location"), "/class/AB3CD");
  httplib::Result after = Client().Get("/class/AB3CD", browser.headers);
  EXPECT_TRUE(Has(after, "<p class=\"notice\" role=\"status\">Tag unlocked."));
  // Loading the page above used the notice up, so a second load of the same address must come
  // without it.
  EXPECT_FALSE(Has(Client().Get("/class/AB3CD", browser.headers), "class=\"notice\""))
      << "a confirmation shows once";
  // Sent in lower case, the region is accepted and then shown and reported in capitals.
  EXPECT_EQ(Change(browser, "/class/AB3CD/region", "region=indo-pacific")->status, 303);
  EXPECT_TRUE(Has(Client().Get("/class/AB3CD", browser.headers), "INDO-PACIFIC region"));
  nlohmann::json data = Progress(MemberId("Noa"))["data"];
  EXPECT_EQ(data["vrTagDive"], 1);
  EXPECT_EQ(data["diveSite"], "INDO-PACIFIC");

  // A change that must fail, and the status it must fail with.
  struct Refused {
    const char* path;
    const char* fields;
    int status;
  };
  // The hunt is a known activity but cannot be locked; "vrfly" and "MARS" are unknown. The last
  // case is wrong twice, in its class and its region, and its 404 shows that the class is looked
  // up first.
  for (const Refused& refused : {Refused{"/class/AB3CD/access", "activity=vrhunt&open=0", 400},
                                 Refused{"/class/AB3CD/access", "activity=vrfly&open=1", 400},
                                 Refused{"/class/AB3CD/region", "region=MARS", 400},
                                 Refused{"/class/ZZZZZ/region", "region=MARS", 404}}) {
    EXPECT_EQ(Change(browser, refused.path, refused.fields)->status, refused.status)
        << refused.path << " " << refused.fields;
  }
  // The refused attempt to lock the hunt left it open.
  EXPECT_EQ(Progress(MemberId("Noa"))["data"]["vrViewHunt"], 1);
  EXPECT_EQ(Client().Get("/class/ZZZZZ", browser.headers)->status, 404);

  // Sign-out is a change like any other: without the guard it is refused and changes nothing.
  EXPECT_EQ(Client().Post("/logout", browser.headers, "", kForm)->status, 403);
  EXPECT_EQ(Client().Get("/", browser.headers)->status, 200);
  httplib::Result out = Change(browser, "/logout", "");
  EXPECT_EQ(out->status, 303);
  // Max-Age=0 makes a browser drop its cookie. The test sends the old cookie once more all the
  // same, and the 401 shows that the server ended the session itself.
  EXPECT_NE(out->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
  EXPECT_EQ(Client().Get("/", browser.headers)->status, 401);
}

TEST_F(ServerTest, StudentPageGroupsTheJournalBySessionWithEveryValueEscaped) {
  std::string error;
  // The name holds a tag and an apostrophe, so that both the angle brackets and the quote have to
  // be escaped on the roster.
  ASSERT_TRUE(server_->AddMember("AB3CD", server::MemberRole::Student,
                                 "<script>alert(1)</script> O'Hara", &error));
  std::string uuid = Uuid("Noa");
  // The reports are sent out of order: this one, a second after the turtle, goes first. The page
  // has to sort by event time, not by arrival.
  Fields image = TagFields(uuid, kNewYear2024 + kTicksPerSecond, "<img src=x onerror=alert(1)>");
  Fields turtle = TagFields(uuid, kNewYear2024, "Sea Turtle");
  Fields secondDive = TagFields(uuid, kNewYear2024 + 60 * kTicksPerSecond, "Parrotfish");
  // Index 3 is the dive id. Another id puts this report, 60 seconds later, under a heading of its
  // own.
  secondDive[3].second = "G1.4_L-dive2";
  for (const Fields& fields : {image, turtle, secondDive}) {
    ASSERT_EQ(PostForm("/api/taggedOrganism", fields)->status, 200);
  }

  std::string roster = Client().Get("/class/AB3CD", Bearer(token_))->body;
  EXPECT_EQ(roster.find("<script>"), std::string::npos);
  EXPECT_NE(roster.find("&lt;script&gt;alert(1)&lt;/script&gt; O&#39;Hara"), std::string::npos);

  std::string page = Client().Get("/class/AB3CD/student/" + MemberId("Noa"), Bearer(token_))->body;
  EXPECT_EQ(page.find("<img"), std::string::npos);
  // The heading carries the time of the earliest event of the dive, 00:00:00 from the turtle,
  // although the report sent first is from 00:00:01.
  size_t firstDive = page.find("<h3>Tag dive, <time datetime=\"2024-01-01T00:00:00Z\">");
  size_t turtleAt = page.find("Tagged Sea Turtle, Primary Consumer");
  size_t imageAt = page.find("Tagged &lt;img src=x onerror=alert(1)&gt;, Primary Consumer");
  size_t second = page.find("<h3>Tag dive, <time datetime=\"2024-01-01T00:01:00Z\">");
  ASSERT_NE(firstDive, std::string::npos) << page;
  // The order on the page: first heading, turtle, escaped image, second heading. Both of the first
  // dive's organisms thus stand under it, which gives the count of 2 below.
  EXPECT_LT(firstDive, turtleAt);
  EXPECT_LT(turtleAt, imageAt);
  EXPECT_LT(imageAt, second);
  EXPECT_NE(page.find("<p>2 organisms tagged</p>"), std::string::npos);
  EXPECT_NE(page.find("<details><summary>details</summary>Position (1.0, 2.0, 3.0)</details>"),
            std::string::npos);
  // An unknown member and a real member asked for under another class are both not found, so an id
  // works only with its own class.
  EXPECT_EQ(Client().Get("/class/AB3CD/student/999999", Bearer(token_))->status, 404);
  EXPECT_EQ(Client().Get("/class/OTHER/student/" + MemberId("Noa"), Bearer(token_))->status, 404);
}

TEST_F(ServerTest, TheTokenIsKeptOnlyAsAHashAndANewOneTakesEffectInTheRunningServer) {
  Browser before = SignInForSetUp();
  // The server is stopped so that its files are settled before they are searched for the token's
  // text.
  server_.reset();
  for (const auto& file : std::filesystem::directory_iterator(dir_->Path())) {
    std::ifstream in(file.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find(token_), std::string::npos) << file.path();
  }
  Restart();
  EXPECT_EQ(server_->TeacherToken(), "") << "shown only when made";
  // The restarted server cannot show the token, yet it still accepts it from the fixture, which
  // kept the text.
  EXPECT_EQ(Client().Get("/", Bearer(token_))->status, 200);
  EXPECT_EQ(Client().Get("/", before.headers)->status, 200) << "sessions outlive a restart";

  // `--new-token` is another process on the same database, beside the running server.
  server::ClassroomServer beside(options_);
  std::string error;
  std::optional<std::string> fresh = beside.ResetTeacherToken(&error);
  ASSERT_TRUE(fresh) << error;
  // The old token stops working at once and the new one works, both on the server that was already
  // running.
  EXPECT_EQ(Client().Get("/", Bearer(token_))->status, 401);
  EXPECT_EQ(Client().Get("/", before.headers)->status, 401) << "its sessions ended too";
  EXPECT_EQ(Client().Get("/", Bearer(*fresh))->status, 200);
}

}  // namespace
}  // namespace server_test

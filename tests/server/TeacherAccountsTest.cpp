// Teacher accounts: a passphrase kept as a salted slow hash, each teacher seeing only their own
// classes, sessions signed out from elsewhere, and wrong sign-ins slowed down.

#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "server/Crypto.h"

namespace server_test {
namespace {

// Letters, digits and hyphens only, so it can be put into a form body without encoding.
const char* kPassphrase = "coral-reef-42";

// Adds an account for Rosa Marin from a set-up session and learns its id from the roster page. The
// account starts with no class; a test that needs one gives it.
class TeacherAccountsTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    setUp_ = SignInForSetUp();
    ASSERT_EQ(
        Change(setUp_, "/accounts/add", std::string("name=Rosa+Marin&passphrase=") + kPassphrase)
            ->status,
        303);
    std::string roster = Client().Get("/class/AB3CD/roster", setUp_.headers)->body;
    size_t option = roster.find(">Rosa Marin</option>");
    ASSERT_NE(option, std::string::npos) << roster;
    // The id stands just before the label. For `<option value="3">Rosa Marin</option>` the page is
    // cut before ">Rosa", the last `value="` is found and its 7 characters skipped, and the
    // closing quote ends the id: "3".
    std::string before = roster.substr(0, option);
    rosaId_ = before.substr(before.rfind("value=\"") + 7);
    rosaId_ = rosaId_.substr(0, rosaId_.find('"'));
  }
  // The name is in lower case although the account was added as "Rosa Marin", so each use also
  // relies on names matching without regard to case. Each call signs in anew and gives a session
  // of its own.
  Browser Rosa() const { return SignIn(std::string("name=rosa+marin&passphrase=") + kPassphrase); }

  Browser setUp_;
  std::string rosaId_;
};

TEST(PassphraseTest, StoredAsASaltedSlowHashThatOnlyTheRightPassphraseMatches) {
  std::optional<std::string> stored = server::HashPassphrase("coral-reef-42", 1000);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->rfind("pbkdf2-sha256$1000$", 0), 0u) << *stored;
  EXPECT_EQ(stored->find("coral"), std::string::npos);
  EXPECT_NE(*stored, server::HashPassphrase("coral-reef-42", 1000)) << "a fresh salt each time";
  EXPECT_TRUE(server::VerifyPassphrase("coral-reef-42", *stored));
  // A near miss, nothing at all, and the right text with a space after it: the passphrase is
  // compared whole, without trimming.
  for (const char* wrong : {"coral-reef-43", "", "coral-reef-42 "}) {
    EXPECT_FALSE(server::VerifyPassphrase(wrong, *stored)) << wrong;
  }
  // In turn: nothing stored, zero rounds, another scheme, a round count too large for 32 bits, and
  // a missing last field. Each must answer false, even for the right passphrase.
  for (const char* damaged : {"", "pbkdf2-sha256$0$00$00", "md5$1000$00$00",
                              "pbkdf2-sha256$99999999999$00$00", "pbkdf2-sha256$1000$00"}) {
    EXPECT_FALSE(server::VerifyPassphrase("coral-reef-42", damaged)) << damaged;
  }
}

TEST_F(TeacherAccountsTest, ATeacherSeesOnlyTheirOwnClasses) {
  // The account can sign in before it has a class. The class page then answers 404, the same as
  // for a code that does not exist.
  Browser early = Rosa();
  ASSERT_FALSE(early.headers.empty());
  EXPECT_EQ(Client().Get("/class/AB3CD", early.headers)->status, 404) << "not given to her yet";
  ASSERT_EQ(Change(setUp_, "/class/AB3CD/teachers", "give=1&account=" + rosaId_)->status, 303);
  Browser rosa = Rosa();
  ASSERT_FALSE(rosa.guard.empty());

  httplib::Result classes = Client().Get("/", rosa.headers);
  EXPECT_NE(classes->body.find("/class/AB3CD"), std::string::npos);
  EXPECT_EQ(classes->body.find("/class/OTHER"), std::string::npos);
  EXPECT_NE(classes->body.find("Signed in as Rosa Marin"), std::string::npos);
  // The other class is real, but each of its pages, the event stream included, answers 404 to her,
  // and so does the change below. The pages for managing accounts and teachers answer 403 instead.
  for (const char* path :
       {"/class/OTHER", "/class/OTHER/roster", "/class/OTHER/journal.csv", "/class/OTHER/events"}) {
    EXPECT_EQ(Client().Get(path, rosa.headers)->status, 404) << path;
  }
  EXPECT_EQ(Change(rosa, "/class/OTHER/access", "activity=vrdive&open=1")->status, 404);
  EXPECT_EQ(Client().Get("/accounts", rosa.headers)->status, 403);
  EXPECT_EQ(Change(rosa, "/class/AB3CD/teachers", "give=1&account=" + rosaId_)->status, 403);

  // A class she adds herself is hers.
  EXPECT_EQ(Change(rosa, "/classes", "code=reef9&title=Second+Period")->status, 303);
  // The class was added as "reef9" and is opened as "REEF9", so codes do not depend on case.
  EXPECT_EQ(Client().Get("/class/REEF9", rosa.headers)->status, 200);
  // A code must be free across all classes, including those she cannot see, so this one is a
  // conflict.
  EXPECT_EQ(Change(rosa, "/classes", "code=OTHER&title=Taken")->status, 409);

  EXPECT_TRUE(SignIn("name=Rosa+Marin&passphrase=coral-reef-41").headers.empty());
  EXPECT_TRUE(SignIn(std::string("name=Nobody&passphrase=") + kPassphrase).headers.empty());
}

TEST_F(TeacherAccountsTest, PassphrasesAreNeverStoredAndAccountsNeedAGoodOne) {
  // Stopping the server first closes its database, so the search below reads files that are no
  // longer being written. It covers the whole folder, not just the main database file.
  server_.reset();
  for (const auto& file : std::filesystem::directory_iterator(dir_->Path())) {
    std::ifstream in(file.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find(kPassphrase), std::string::npos) << file.path();
  }
  Restart();
  Browser setUp = SignInForSetUp();
  // Too short a passphrase, an empty name, and a name already taken apart from its case.
  for (const char* fields : {"name=Sam+Lee&passphrase=short", "name=&passphrase=long+enough+one",
                             "name=rosa+marin&passphrase=long+enough+one"}) {
    EXPECT_EQ(Change(setUp, "/accounts/add", fields)->status, 400) << fields;
  }
  // The first passphrase still works, so the refused duplicate did not overwrite the account.
  EXPECT_FALSE(Rosa().headers.empty());
}

TEST_F(TeacherAccountsTest, ATeacherSignsAnotherOfTheirSessionsOut) {
  Browser laptop = Rosa();
  Browser tablet = Rosa();
  httplib::Result sessions = Client().Get("/sessions", laptop.headers);
  ASSERT_EQ(sessions->status, 200);
  size_t buttons = 0;
  // Each search starts one character after the last hit. Two sessions are open, laptop and tablet,
  // so one button is expected.
  for (size_t at = sessions->body.find("Sign this one out"); at != std::string::npos;
       at = sessions->body.find("Sign this one out", at + 1)) {
    ++buttons;
  }
  EXPECT_EQ(buttons, 1u) << "every session but this one";
  std::string page = sessions->body;
  size_t field = page.find("name=\"session\" value=\"");
  ASSERT_NE(field, std::string::npos);
  // 22 is the length of `name="session" value="`, so the id runs from there to the next quote.
  // With a single button on the page, this is the tablet's session.
  std::string id = page.substr(field + 22, page.find('"', field + 22) - field - 22);

  // The cookie without the guard is refused and the session lives on, which leaves the next
  // request something to end.
  EXPECT_EQ(Client()
                .Post("/sessions/end", laptop.headers, "session=" + id,
                      "application/x-www-form-urlencoded")
                ->status,
            403);
  EXPECT_EQ(Change(laptop, "/sessions/end", "session=" + id)->status, 303);
  EXPECT_EQ(Client().Get("/", tablet.headers)->status, 401);
  EXPECT_EQ(Client().Get("/", laptop.headers)->status, 200);
  // Nor can one end another teacher's session by its number.
  EXPECT_EQ(Change(setUp_, "/sessions/end", "session=" + id)->status, 404);
}

TEST_F(TeacherAccountsTest, WrongSignInsFromOneDeviceAreSlowedDown) {
  // Five wrong tries are each answered with a plain 401. The sixth request meets the delay before
  // its passphrase can count.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Client()
                  .Post("/login", "name=Rosa+Marin&passphrase=guess-number-" + std::to_string(i),
                        "application/x-www-form-urlencoded")
                  ->status,
              401);
  }
  httplib::Result slowed =
      Client().Post("/login", std::string("name=Rosa+Marin&passphrase=") + kPassphrase,
                    "application/x-www-form-urlencoded");
  EXPECT_EQ(slowed->status, 429) << "even the right passphrase waits its turn";
  EXPECT_FALSE(slowed->get_header_value("Retry-After").empty());
  // The set-up session was opened before the wrong tries and still works: only signing in is
  // slowed. The page counts 5 tries, so the slowed request was not added.
  std::string classes = Client().Get("/", setUp_.headers)->body;
  EXPECT_NE(classes.find("Guessing slowed down"), std::string::npos);
  EXPECT_NE(classes.find("127.0.0.1: 5 wrong tries"), std::string::npos) << classes;
}

}  // namespace
}  // namespace server_test

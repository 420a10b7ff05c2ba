// The class-code client over real HTTP against an account service on 127.0.0.1.
#include <gtest/gtest.h>

#include <memory>

#include "ClientFixture.h"
#include "platform/net/CurlTransport.h"
#include "support/LoopbackServer.h"

using namespace platform;
using accounts_test::ClientFixture;
using testsupport::ClosedPort;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

namespace {

class TidemarkAccountsWireTest : public ClientFixture {
 protected:
  // Replaces the transport for the whole process, so requests leave through real sockets and take
  // as many frames as the network needs.
  void SetUp() override { Http::SetTransport(std::make_unique<CurlTransport>()); }

  // gtest builds a new fixture for each test, so recorded requests and replies do not carry over.
  LoopbackServer server;
};

// Covers what the in-process service cannot: the form as it is encoded on the wire, and UTF-8
// names coming back through real HTTP.
TEST_F(TidemarkAccountsWireTest, ClassCodeGoesOutAsOneFormFieldAndTheRosterComesBack) {
  server.Reply("POST", "/quick_class",
               LoopbackReply{200,
                             R"({"course":{"id":"c-9","course_id":"C-17","title":"Reef Lab",)"
                             R"("owner_id":"t1"},"students":[{"id":"s1","first_name":"Ana",)"
                             R"("last_name":"Ábrego"}],"teachers":[{"id":"t1",)"
                             R"("first_name":"Zoë","last_name":"Ortiz"}]})",
                             "application/json",
                             {}});
  // The server's address is known only once it runs, so it is put into the configuration here,
  // before the code is submitted.
  Config::Set("accounts.productionAddress", server.Url("/quick_class"));
  TidemarkAccounts& client = AddClient();
  engine.Tick(1.0f / 60);
  client.ReceivedCode("AB3CD");

  // Waits for the class data, the later of the two events. A fixed number of frames would not do,
  // as the answer may take any number of them.
  ASSERT_TRUE(RunUntil([&] { return client.GotClassesData(); }));
  ASSERT_EQ(server.RequestCount(), 1u);
  const RecordedRequest got = server.Requests()[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/quick_class");
  EXPECT_FALSE(got.multipartBroken);
  EXPECT_EQ(got.Fields(), (std::vector<FormField>{{"quick_code", "ab3cd"}}));

  EXPECT_TRUE(client.IsLoggedIn());
  ASSERT_EQ(client.sections.size(), 1u);
  EXPECT_EQ(client.sections[0].course_id, "C-17");
  const auto users = client.GetAllUsers(true);
  // One student and the first teacher. By last name Ábrego sorts before Ortiz, since the accent
  // does not push the name behind the plain letters.
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].firstAndLastName(), "Ana Ábrego");
  EXPECT_EQ(users[1].firstAndLastName(), "Zoë Ortiz");
  EXPECT_EQ(TakeEvents().size(), 2u);  // signed in, then class data
}

TEST_F(TidemarkAccountsWireTest, UnreachableOrFailingServiceIsReportedByStatus) {
  server.Reply("POST", "/quick_class", 500, "boom");
  // Stands for a service that is not running: the connection is refused, so there is no status to
  // report.
  ClosedPort closed;
  const struct {
    std::string address;
    const char* message;
  } cases[] = {
      {server.Url("/quick_class"), "Unknown error occured logging in. Status[500]"},
      {server.Url("/no_such_page"), "Login page not available"},  // 404
      {closed.Url("/quick_class"), "Login page not available"},   // refused, no status
  };
  TidemarkAccounts& client = AddClient();
  engine.Tick(1.0f / 60);
  for (const auto& c : cases) {
    // Changing the setting under a living client works because the address is read again for each
    // submission.
    Config::Set("accounts.productionAddress", c.address);
    client.ReceivedCode("AB3CD");
    ASSERT_TRUE(RunUntil([&] { return !events.empty(); })) << c.address;
    const std::vector<std::string> got = TakeEvents();
    ASSERT_EQ(got.size(), 1u);
    // Events read as "error:message@frame". The frame number depends on the network's speed, so it
    // is cut off at the last "@".
    EXPECT_EQ(got[0].substr(0, got[0].rfind('@')), std::string("error:") + c.message);
    EXPECT_FALSE(client.IsLoggedIn());
  }
}

TEST_F(TidemarkAccountsWireTest, WebBuildOnAnUnknownHostReachesNoServiceAndSaysSo) {
  // Any request that did get through would be answered with 200 and sign the client in, so a
  // wrongly chosen address could not pass unnoticed.
  server.SetFallback(200, R"({"course": false})");
  // Set to a working address on purpose: a web build on an unknown host must not fall back to it.
  Config::Set("accounts.productionAddress", server.Url("/quick_class"));
  Application::SetPlatform(RuntimePlatform::WebGLPlayer);
  Application::SetAbsoluteURL("https://mirror.example/vr/");
  TidemarkAccounts& client = AddClient();
  engine.Tick(1.0f / 60);
  client.ReceivedCode("AB3CD");

  ASSERT_TRUE(RunUntil([&] { return !events.empty(); }));
  const std::vector<std::string> got = TakeEvents();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].substr(0, got[0].rfind('@')), "error:Login page not available");
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_FALSE(client.IsLoggedIn());
}

}  // namespace

// The services' routes on a router of the caller's, fed from memory: the answers are those the
// listening services give.

#include "ServerFixture.h"
#include "server/MemoryStream.h"
#include "server/Router.h"

namespace server_test {
namespace {

// Each path is requested twice, once through the router from memory and once from the running
// server over a socket, and the two answers are compared by status and body. Other headers are not
// compared.
TEST_F(ServerTest, ARouterGivenTheRoutesAnswersAsTheListeningServices) {
  server::Router router;
  std::string error;
  ASSERT_TRUE(server_->Route(router, &error)) << error;
  const struct {
    const char* method;
    const char* path;
  } cases[] = {{"GET", "/quick_class"}, {"GET", "/no/such/page"}, {"GET", "/api/vrStartDive"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const std::string request =
        std::string(c.method) + " " + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    server::MemoryStream stream(request);
    bool closed = false;
    ASSERT_TRUE(router.Serve(stream, true, closed));
    httplib::Result served = Client().Get(c.path);
    ASSERT_TRUE(served);
    // The space after the code makes the prefix exact: "HTTP/1.1 404 " must open the answer at
    // position 0.
    const std::string status = "HTTP/1.1 " + std::to_string(served->status) + " ";
    EXPECT_EQ(stream.answer.rfind(status, 0), 0u) << stream.answer;
    EXPECT_NE(served->status, 200);
    // Including the blank line that ends the headers ties the match to the whole body, so extra
    // text before it fails too.
    EXPECT_TRUE(stream.answer.ends_with("\r\n\r\n" + served->body)) << stream.answer;
  }
}

}  // namespace
}  // namespace server_test

// The services' front door: a port in use is refused, slow and idle clients cost no worker,
// whole requests have a deadline, one address holds a bounded number of connections, and
// heads the router could read differently are refused before any route runs.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ServerFixture.h"
#include "server/RequestHead.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;

// A raw connection from a chosen loopback address (the whole 127/8 range is this machine).
class RawConnection {
 public:
  // The source port is left at zero, so binding picks only the address and the system picks the
  // port; many connections can then come from one address. A failed connect does not stop the test
  // here: it is kept for Connected to report.
  RawConnection(int port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, from, &source.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  [[nodiscard]] bool Connected() const { return connected_; }
  // MSG_NOSIGNAL matters because the server may already have closed: without it the write could
  // raise SIGPIPE and end the whole test program. A closed connection or a partial send gives
  // false instead.
  bool Send(const std::string& text) {
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
  }
  // Everything the server sends until it closes or `wait` passes with nothing new.
  std::string Read(std::chrono::milliseconds wait = 2000ms) {
    std::string text;
    char chunk[4096];
    pollfd ready{fd_, POLLIN, 0};
    // The wait starts afresh after every chunk, so a server that keeps talking can hold this loop
    // far longer than `wait`. Silence, a close and an error all end it, and whatever arrived so
    // far is returned, possibly an empty string.
    while (::poll(&ready, 1, int(wait.count())) > 0) {
      ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      text.append(chunk, size_t(n));
    }
    return text;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// Content-Length is counted from the finished body, so two of these can be joined into one string
// and still be told apart.
std::string ProgressRequest(const std::string& userId) {
  std::string body = "userId=" + userId + "&courseId=" + kCourse;
  return "POST /api/findUserProgress HTTP/1.1\r\nHost: x\r\nContent-Type: "
         "application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(ServerTest, ASecondServerOnTheSamePortIsRefused) {
  server::ServerOptions second = options_;
  // The port is taken from the running server, so the rival asks for exactly the one in use.
  second.port = server_->Port();
  server::ClassroomServer rival(second);
  std::string error;
  EXPECT_FALSE(rival.Start(&error));
  EXPECT_NE(error.find("already in use"), std::string::npos) << error;
  // And the first one still has all the traffic.
  for (int i = 0; i < 20; ++i) {
    // If both servers could listen on the port, the system might share connections between them,
    // and a single request could reach the right one by luck; twenty make that unlikely.
    EXPECT_EQ(Json(PostForm("/quick_class", {{"quick_code", "AB3CD"}}))["course"]["title"],
              "Reef Biology");
  }
}

TEST_F(ServerTest, SlowClientsDoNotKeepHonestOnesOut) {
  // 200 connections that dribble a header line now and then, from four other addresses, against
  // a pool of only eight workers: they wait in the front door and cost no worker.
  server_.reset();
  // With 200 slow connections and eight workers, tying a worker to each connection would use up
  // the pool after the first eight.
  options_.workerThreads = 8;
  Restart();
  std::vector<std::unique_ptr<RawConnection>> slow;
  const char* sources[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
  for (int i = 0; i < 200; ++i) {
    // Taking the sources in turn gives 200 / 4 = 50 connections to each address. The vector keeps
    // the sockets open until the test ends.
    slow.push_back(std::make_unique<RawConnection>(server_->Port(), sources[i % 4]));
    ASSERT_TRUE(slow.back()->Connected());
    // There is no blank line, so the head stays unfinished and no route can be chosen yet.
    slow.back()->Send("POST /api/taggedOrganism HTTP/1.1\r\nHost: x\r\n");
  }
  std::string noa = MemberId("Noa");
  for (int round = 0; round < 3; ++round) {
    // Each round adds one more complete header line but still no blank line, so the connections
    // show signs of life without becoming requests.
    for (auto& connection : slow) connection->Send("X-Slow: " + std::to_string(round) + "\r\n");
    // Honest clients with a one-second limit on every step are served.
    httplib::Client honest("127.0.0.1", server_->Port());
    honest.set_connection_timeout(1);
    honest.set_read_timeout(1);
    honest.set_write_timeout(1);
    httplib::Result page = honest.Get("/login");
    // A failed exchange carries no response, so the result must be checked before its status is
    // read; the same holds for the two requests below.
    ASSERT_TRUE(page) << "round " << round;
    EXPECT_EQ(page->status, 200);
    httplib::Result signIn =
        honest.Post("/quick_class", "quick_code=AB3CD", "application/x-www-form-urlencoded");
    ASSERT_TRUE(signIn) << "round " << round;
    EXPECT_EQ(Json(signIn)["course"]["title"], "Reef Biology");
    httplib::Result progress =
        honest.Post("/api/findUserProgress", "userId=" + noa + "&courseId=" + kCourse,
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(progress) << "round " << round;
    EXPECT_EQ(progress->status, 200);
    std::this_thread::sleep_for(200ms);
  }
}

TEST_F(ServerTest, ARequestThatDoesNotArriveInTimeIsCutOff) {
  server_.reset();
  // The deadline is longer than the read timeout so that the two can be told apart: the first
  // client below stays within 400 ms between lines and can only run into the 600 ms limit.
  options_.requestDeadline = 600ms;
  options_.readTimeout = 400ms;
  Restart();
  RawConnection dribbling(server_->Port());
  dribbling.Send("POST /api/taggedOrganism HTTP/1.1\r\n");
  std::string answer;
  // Read waits 100 ms when nothing comes, which paces the loop. Twenty passes allow about two
  // seconds, so the answer is expected after roughly six and the loop still ends if none comes.
  for (int i = 0; i < 20 && answer.empty(); ++i) {
    dribbling.Send("X-Slow: yes\r\n");  // never silent for long, but never done either
    answer = dribbling.Read(100ms);
  }
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // answer begins with the status line.
  EXPECT_EQ(answer.rfind("HTTP/1.1 408 ", 0), 0u) << answer;

  RawConnection silent(server_->Port());
  // This client stops after two header lines, so the quiet itself runs out its time.
  silent.Send("POST /api/taggedOrganism HTTP/1.1\r\nHost: x\r\n");
  EXPECT_EQ(silent.Read(3000ms).rfind("HTTP/1.1 408 ", 0), 0u);
  // Both requests were aimed at the route that records reports, so a count of zero shows that
  // neither half-sent one got through.
  EXPECT_EQ(server_->ReportCount(), 0);
}

TEST_F(ServerTest, OneAddressHoldsABoundedNumberOfConnections) {
  server_.reset();
  options_.maxConnectionsPerAddress = 4;
  Restart();
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<RawConnection>(server_->Port(), "127.0.0.7"));
    // An unfinished head keeps each connection open and counted while the fifth one tries.
    held.back()->Send("GET /login HTTP/1.1\r\n");
  }
  RawConnection fifth(server_->Port(), "127.0.0.7");
  // The fifth connection sends nothing at all: the refusal has to come from connecting alone.
  std::string refused = fifth.Read();
  EXPECT_EQ(refused.rfind("HTTP/1.1 503 ", 0), 0u) << refused;
  EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos);
  // Another device is not held back, and a freed place can be taken again.
  EXPECT_EQ(Client().Get("/login")->status, 200);
  // Destroying the last connection closes its socket and brings the address from four down to
  // three. The pause that follows gives the server time to notice.
  held.pop_back();
  std::this_thread::sleep_for(300ms);
  RawConnection again(server_->Port(), "127.0.0.7");
  // Asking for a close lets Read finish as soon as the page is complete instead of waiting out two
  // seconds of silence.
  again.Send("GET /login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(again.Read().rfind("HTTP/1.1 200 ", 0), 0u);
}

TEST_F(ServerTest, HeadsTheRouterMightReadDifferentlyAreRefused) {
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  // Each head leaves room for two readings or goes past a limit. With lengths 3 and 30, one reader
  // ends the body at "abc" while another waits for 27 more bytes. The huge body is announced but
  // not sent, so its refusal must come from the head alone.
  const Case cases[] = {
      {"two lengths",
       "POST /api/taggedOrganism HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 30\r\n\r\nabc",
       "400"},
      {"signed length", "POST /api/taggedOrganism HTTP/1.1\r\nContent-Length: +3\r\n\r\nabc",
       "400"},
      {"bare line feed", "GET /login HTTP/1.1\nHost: x\r\n\r\n", "400"},
      {"no request line", "\r\n\r\n", "400"},
      {"chunked body",
       "POST /api/taggedOrganism HTTP/1.1\r\nTransfer-Encoding: "
       "chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       "411"},
      {"huge head", "GET /login HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", "431"},
      {"huge body", "POST /api/taggedOrganism HTTP/1.1\r\nContent-Length: 999999\r\n\r\n", "413"},
  };
  for (const Case& c : cases) {
    // Every case gets its own connection, so bytes left over from one refused request cannot
    // colour the next answer.
    RawConnection connection(server_->Port());
    connection.Send(c.request);
    std::string answer = connection.Read();
    // "HTTP/1.1 " is nine characters and the code three, so the first twelve hold exactly the
    // version and the status.
    EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status)
        << c.what << ": " << answer;
  }
  EXPECT_EQ(Client().Get("/login")->status, 200);
}

TEST_F(ServerTest, PipelinedAndContinuedRequestsAreEachAnsweredOnce) {
  std::string noa = MemberId("Noa");
  RawConnection pipelined(server_->Port());
  // Both requests leave in one send, so the second may already be in the server's buffer while the
  // first is answered.
  pipelined.Send(ProgressRequest(noa) + ProgressRequest(noa));
  std::string both = pipelined.Read(500ms);
  EXPECT_EQ(both.find("HTTP/1.1 200"), 0u);
  // The search starts at 10, past the beginning of the first status line, so a match must be a
  // second answer.
  EXPECT_NE(both.find("HTTP/1.1 200", 10), std::string::npos) << both;

  // A client that asks to continue (libcurl does for larger bodies) hears "100 Continue" once.
  std::string body = "userId=" + noa + "&courseId=" + kCourse;
  RawConnection careful(server_->Port());
  careful.Send(
      "POST /api/findUserProgress HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n");
  // The comparison is with the whole text: no final answer may come before the body has been sent.
  EXPECT_EQ(careful.Read(300ms), "HTTP/1.1 100 Continue\r\n\r\n");
  careful.Send(body);
  std::string answer = careful.Read(500ms);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_EQ(answer.find("100 Continue"), std::string::npos);
}

TEST(RequestHeadTest, FindsTheEndOfTheHeadAndTheBodyLength) {
  struct Case {
    std::string text;
    server::HeadState state;
    size_t headBytes;
    size_t bodyBytes;
  };
  // In the second case the head is 16 + 9 + 2 = 27 bytes, blank line included. In the third it is
  // 18 + 22 + 2 = 42, and the length is read despite odd capitals and spaces. No body follows
  // there: Complete speaks of the head only.
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nHost: x\r\n", server::HeadState::Incomplete, 0, 0},
      {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", server::HeadState::Complete, 27, 0},
      {"POST /a HTTP/1.1\r\ncontent-LENGTH:  12 \r\n\r\n", server::HeadState::Complete, 42, 12},
      {"POST /a HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", server::HeadState::Malformed, 0, 0},
      {"POST /a HTTP/1.1\r\n Folded: yes\r\n\r\n", server::HeadState::Malformed, 0, 0},
      {"GET  HTTP/1.1\r\n\r\n", server::HeadState::Malformed, 0, 0},
      {std::string(40, 'a'), server::HeadState::TooLarge, 0, 0},
  };
  for (const Case& c : cases) {
    // The limit of 32 serves only the forty-letter case. The others are scanned again with 1024,
    // since the 42-byte head would not fit in 32.
    server::RequestHead head = server::ScanRequestHead(c.text, 32);
    if (c.state == server::HeadState::TooLarge) {
      EXPECT_EQ(head.state, c.state) << c.text;
      continue;
    }
    head = server::ScanRequestHead(c.text, 1024);
    EXPECT_EQ(head.state, c.state) << c.text;
    // The byte counts are compared for complete heads only; the zeros in the other rows are
    // placeholders.
    if (c.state != server::HeadState::Complete) continue;
    EXPECT_EQ(head.headBytes, c.headBytes) << c.text;
    EXPECT_EQ(head.bodyBytes, c.bodyBytes) << c.text;
  }
  std::string continued = "POST /a HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\nok";
  server::RequestHead head = server::ScanRequestHead(continued, 1024);
  EXPECT_TRUE(head.expectsContinue);
  EXPECT_EQ(head.target, "/a");
  // The text is edited in place and the new head length returned. Dropping the 22-byte Expect line
  // takes the head from 61 bytes to 39, and the two bytes of "ok" must still follow it.
  size_t newHead = server::RemoveExpectHeader(continued, head);
  EXPECT_EQ(continued, "POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nok");
  EXPECT_EQ(newHead, continued.size() - 2);
}

}  // namespace
}  // namespace server_test

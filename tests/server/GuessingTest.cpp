// Guessing class codes: a few wrong codes cost nothing, then each device waits longer and longer;
// other devices are not held back, and the teacher sees who was slowed down.

#include "ServerFixture.h"
#include "server/FailureThrottle.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;
using server::FailureThrottle;

TEST(FailureThrottleTest, ABurstIsFreeThenTheWaitDoublesUpToItsCap) {
  FailureThrottle::Options options;
  options.burst = 3;
  options.firstDelay = 1000ms;
  options.maxDelay = 4000ms;
  options.forgetAfter = 60'000ms;
  FailureThrottle throttle(options);
  auto t = FailureThrottle::Clock::time_point{} + 1000h;
  EXPECT_EQ(throttle.Failed("a", t), 0ms);
  EXPECT_EQ(throttle.Failed("a", t), 0ms);
  EXPECT_EQ(throttle.Failed("a", t), 1000ms);
  EXPECT_EQ(throttle.WaitFor("a", t + 400ms), 600ms);
  EXPECT_EQ(throttle.WaitFor("b", t), 0ms) << "another device";
  EXPECT_EQ(throttle.WaitFor("a", t + 1000ms), 0ms);
  EXPECT_EQ(throttle.Failed("a", t + 1000ms), 2000ms);
  EXPECT_EQ(throttle.Failed("a", t + 3000ms), 4000ms);
  EXPECT_EQ(throttle.Failed("a", t + 7000ms), 4000ms) << "capped";
  // A long quiet spell forgives everything.
  EXPECT_EQ(throttle.WaitFor("a", t + 7000ms + 61'000ms), 0ms);
  EXPECT_EQ(throttle.Failed("a", t + 7000ms + 61'000ms), 0ms);
}

TEST_F(ServerTest, GuessedClassCodesAreSlowedDownPerDevice) {
  std::vector<std::string> log;
  server_.reset();
  options_.log = [&log](std::string_view line) { log.emplace_back(line); };
  Restart();
  for (const char* guess : {"AAAAA", "AAAAB", "AAAAC", "AAAAD", "AAAAE"}) {
    EXPECT_EQ(Json(PostForm("/quick_class", {{"quick_code", guess}}))["course"], false);
  }
  // The right code too must wait: otherwise the guessing would simply go on.
  httplib::Result slowed = PostForm("/quick_class", {{"quick_code", "AB3CD"}});
  ASSERT_TRUE(slowed);
  EXPECT_EQ(slowed->status, 429);
  EXPECT_EQ(slowed->get_header_value("Retry-After"), "1");
  EXPECT_TRUE(Json(slowed).contains("error"));
  EXPECT_EQ(Json(slowed).value("students", nlohmann::json()), nlohmann::json());
  bool logged = false;
  for (const std::string& line : log) {
    logged = logged || line.rfind("accounts: wrong class codes from 127.0.0.1", 0) == 0;
  }
  EXPECT_TRUE(logged);
  std::string classes = Client().Get("/", {{"Authorization", "Bearer " + token_}})->body;
  EXPECT_NE(classes.find("127.0.0.1: 5 wrong tries"), std::string::npos) << classes;

  // A right code from a device that did not guess is answered at once.
  httplib::Client other("127.0.0.1", server_->Port());
  other.set_interface("127.0.0.9");
  EXPECT_EQ(Json(other.Post("/quick_class", "quick_code=AB3CD",
                            "application/x-www-form-urlencoded"))["course"]["title"],
            "Reef Biology");
}

}  // namespace
}  // namespace server_test

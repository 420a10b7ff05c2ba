/*
 * Exercises the headset platform service through the process-wide accessor
 * HeadsetPlatform::Service(), once with nothing installed and once with a scripted fake in its
 * place. A read request never answers inside the call: its callback runs during the next
 * Engine::Tick, so the tests issue requests, call Frame() and only then look at what the callbacks
 * stored. The installed service is global state, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/xr/FakeHeadsetPlatform.h"
#include "platform/xr/HeadsetPlatform.h"

using namespace platform;
using Kind = FakeHeadsetPlatform::Request::Kind;

namespace {

class HeadsetPlatformTest : public ::testing::Test {
 protected:
  // The engine is destroyed before the service is reset, so no live engine sees the service
  // change. The reset keeps a fake installed here from reaching the next test.
  void TearDown() override {
    engine.reset();
    HeadsetPlatform::Reset();
  }
  void Frame() { engine->Tick(1.0f / 60); }
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

TEST_F(HeadsetPlatformTest, TheDesktopHasNoPlatformAndSaysSoOnTheNextFrame) {
  HeadsetPlatformService& service = HeadsetPlatform::Service();
  std::string error;
  EXPECT_FALSE(service.InitializeCore("app", &error));
  EXPECT_EQ(error, NoHeadsetPlatform::kNoPlatform);

  // The callbacks hold this by reference and run later, so it has to outlive the Frame() call.
  std::vector<std::string> heard;
  service.GetLoggedInUser([&](const HeadsetUserAnswer& a) {
    heard.push_back(a.isError ? "user: " + a.error : "user");
  });
  service.GetEntries("Freeplay", 5, LeaderboardFilter::None, LeaderboardStart::Top,
                     [&](const LeaderboardAnswer& a) {
                       heard.push_back(a.isError ? "entries: " + a.error : "entries");
                     });
  // A write takes no callback, so three requests leave just two lines in the list.
  service.WriteEntry("Freeplay", 100, {}, false);
  EXPECT_TRUE(heard.empty()) << "never inside the request";
  Frame();
  const std::string no = NoHeadsetPlatform::kNoPlatform;
  EXPECT_EQ(heard, (std::vector<std::string>{"user: " + no, "entries: " + no}));
}

TEST_F(HeadsetPlatformTest, TheFakeAnswersFromItsScriptOnTheNextFrame) {
  FakeHeadsetPlatform& fake = FakeHeadsetPlatform::Install();
  fake.SetUser(77);
  // The flags run parallel to the entries and mark the friends: Ana and Bo are, Me is not. That is
  // why the Friends read below gives {"Ana", "Bo"}.
  fake.SetEntries("Timed", {{9000, 1, 5, "Ana"}, {8000, 2, 77, "Me"}, {7000, 3, 6, "Bo"}},
                  {true, false, true});
  std::string error;
  ASSERT_TRUE(HeadsetPlatform::Service().InitializeCore("app-1", &error));

  uint64_t user = 0;
  std::vector<std::vector<std::string>> reads;
  // Adds one list per answer, even an empty one, so the position in reads tells which request was
  // answered.
  auto names = [&](const LeaderboardAnswer& a) {
    std::vector<std::string> n;
    for (const auto& e : a.entries) n.push_back(e.userName);
    reads.push_back(n);
  };
  HeadsetPlatform::Service().GetLoggedInUser([&](const HeadsetUserAnswer& a) { user = a.userId; });
  // A limit of 2 cuts the three scripted entries to Ana and Me.
  HeadsetPlatform::Service().GetEntries("Timed", 2, LeaderboardFilter::None, LeaderboardStart::Top,
                                        names);
  HeadsetPlatform::Service().GetEntries("Timed", 5, LeaderboardFilter::Friends,
                                        LeaderboardStart::Top, names);
  // This board has no script, and its answer is an empty list.
  HeadsetPlatform::Service().GetEntries("Venomous", 5, LeaderboardFilter::None,
                                        LeaderboardStart::Top, names);
  EXPECT_EQ(fake.Pending(), 4u);
  Frame();
  EXPECT_EQ(user, 77u);
  EXPECT_EQ(reads, (std::vector<std::vector<std::string>>{{"Ana", "Me"}, {"Ana", "Bo"}, {}}));

  // Set after the first frame, so the failures touch only the requests that follow.
  fake.FailEntries("offline");
  fake.FailUser("signed out");
  bool failed = false, userFailed = false;
  HeadsetPlatform::Service().GetEntries("Timed", 5, LeaderboardFilter::None, LeaderboardStart::Top,
                                        [&](const LeaderboardAnswer& a) { failed = a.isError; });
  HeadsetPlatform::Service().GetLoggedInUser(
      [&](const HeadsetUserAnswer& a) { userFailed = a.isError && a.error == "signed out"; });
  HeadsetPlatform::Service().WriteEntry("Timed", 4200, {'h', 'i'}, false);
  Frame();
  EXPECT_TRUE(failed);
  EXPECT_TRUE(userFailed);
  const auto writes = fake.RequestsOf(Kind::WriteEntry);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].name, "Timed");
  EXPECT_EQ(writes[0].score, 4200);
  // The bytes passed as {'h', 'i'} are recorded as text.
  EXPECT_EQ(writes[0].extraData, "hi");
  // The request log outlives the frames: the initialization from the start of the test is still in
  // it.
  EXPECT_EQ(fake.RequestsOf(Kind::Initialize)[0].name, "app-1");
}

}  // namespace

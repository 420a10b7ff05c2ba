// The data folder's lock and launch socket within one process: the lock names its holder, and
// addresses pass through the socket whole and in order, even from a folder too deep for a
// socket address of its own.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/launch/DataFolderLock.h"
#include "platform/launch/LaunchSocket.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("reefscope-launch-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // What the socket has taken after a few looks, as a game would look once per frame.
  static std::vector<std::string> TakeSoon(LaunchSocket& socket, size_t wanted) {
    std::vector<std::string> got;
    for (int i = 0; i < 200 && got.size() < wanted; ++i) {
      for (auto& a : socket.Take()) got.push_back(std::move(a));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }

  fs::path root;
};

TEST_F(DataFolderTest, TheLockIsHeldOnceAndNamesItsHolder) {
  auto first = DataFolderLock::Acquire(root);
  ASSERT_TRUE(first.lock) << first.error;
  const auto second = DataFolderLock::Acquire(root);
  EXPECT_FALSE(second.lock);
  EXPECT_TRUE(second.error.empty());
  EXPECT_EQ(second.holder, ::getpid());
  first.lock.reset();
  EXPECT_TRUE(DataFolderLock::Acquire(root).lock) << "free again once let go";
  EXPECT_FALSE(DataFolderLock::Acquire(root / "missing").error.empty());
}

TEST_F(DataFolderTest, AddressesPassWholeAndInOrderEvenFromADeepFolder) {
  // Deeper than a socket address can name directly.
  const fs::path deep = root / std::string(60, 'd') / std::string(60, 'e');
  fs::create_directories(deep);
  for (const fs::path& folder : {root, deep}) {
    SCOPED_TRACE(folder.string());
    std::string error;
    auto socket = LaunchSocket::Listen(folder, &error);
    ASSERT_TRUE(socket) << error;
    const std::string longest(LaunchSocket::kMaxAddressBytes, 'x');
    for (const std::string& a : {std::string("reefscope:/oauth2redirect?state=1&code=a"), longest})
      ASSERT_TRUE(LaunchSocket::Send(folder, a, std::chrono::milliseconds(500), &error)) << error;
    EXPECT_FALSE(LaunchSocket::Send(folder, longest + "x", std::chrono::milliseconds(500), &error));
    const auto got = TakeSoon(*socket, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "reefscope:/oauth2redirect?state=1&code=a");
    EXPECT_EQ(got[1], longest);
    socket.reset();
    EXPECT_FALSE(fs::exists(folder / LaunchSocket::kFileName));
    EXPECT_FALSE(LaunchSocket::Send(folder, "late", std::chrono::milliseconds(100), &error))
        << "nobody listens any more";
  }
}

}  // namespace

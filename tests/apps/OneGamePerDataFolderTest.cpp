// One game per data folder, with real processes of the game program: a second game leaves a
// folder that is in use, naming the process that holds it, or hands its launch address (the
// browser's sign-in redirect) to that process, whose deep-link listener takes it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Files.h"
#include "support/LoopbackServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// An address as the browser hands it over at the end of a sign-in, carrying a code.
constexpr const char* kSecretCode = "4/0AbSecretCode";
const std::string kRedirect =
    std::string("reefscope:/oauth2redirect?state=from-elsewhere&code=") + kSecretCode;
constexpr const char* kTaken = "Deep link: an address for the sign-in";

using testsupport::ReadFile;

class OneGamePerDataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test its own data home, so that parallel tests never meet each other's lock.
    home = fs::temp_directory_path() /
           ("reefscope-folder-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home);
  }
  void TearDown() override {
    for (pid_t pid : running) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    fs::remove_all(home);
  }

  // Starts the game with `extra` arguments; its output goes to "<name>.out" and "<name>.err".
  pid_t Start(const std::string& name, std::vector<std::string> extra) {
    // Headless even where a display is set: the lock, not the window, is under test.
    std::vector<std::string> args = {std::string(REEFSCOPE_BINARY_DIR) + "/reefscope",
                                     "--headless",
                                     "--accounts-url",
                                     closed.Url("/quick_class"),
                                     "--dashboard-url",
                                     closed.Url("/api")};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"XDG_DATA_HOME=" + home.string()};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = (home / (name + ".out")).string();
    const std::string err = (home / (name + ".err")).string();
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(failed, 0);
    return pid;
  }

  // Runs the game to its end; its exit status.
  int Run(const std::string& name, std::vector<std::string> extra) {
    const pid_t pid = Start(name, std::move(extra));
    int raw = 0;
    waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // A game that keeps running until the test ends, once it listens for later launches.
  pid_t StartHolder() {
    const pid_t pid = Start("holder", {"--max-seconds", "86400"});
    running.push_back(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(Folder() / "reefscope.sock")) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the game never listened: " << Output("holder");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
  }

  // Waits until the output of `name` holds `fragment`; false after ten seconds.
  bool WaitForOutput(const std::string& name, const std::string& fragment) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Output(name).find(fragment) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::string Output(const std::string& name) const {
    return ReadFile(home / (name + ".out")) + ReadFile(home / (name + ".err"));
  }
  fs::path Folder() const { return home / "reefscope"; }

  fs::path home;
  testsupport::ClosedPort closed;
  std::vector<pid_t> running;
};

TEST_F(OneGamePerDataFolderTest, ASecondGameNamesTheProcessHoldingTheFolderAndLeaves) {
  const pid_t holder = StartHolder();
  EXPECT_NE(Run("second", {"--max-seconds", "5"}), 0);
  const std::string said = Output("second");
  EXPECT_NE(said.find("in use by the game running as process " + std::to_string(holder)),
            std::string::npos)
      << said;
  EXPECT_EQ(kill(holder, 0), 0) << "the first game plays on";
}

TEST_F(OneGamePerDataFolderTest, ASecondGameHandsItsAddressToTheRunningOne) {
  const pid_t holder = StartHolder();
  EXPECT_EQ(Run("second", {"--open-url", kRedirect}), 0) << Output("second");
  EXPECT_NE(Output("second").find("Handed the address to the game already running as process " +
                                  std::to_string(holder)),
            std::string::npos)
      << Output("second");
  EXPECT_TRUE(WaitForOutput("holder", kTaken)) << Output("holder");
  // The address carried a code: neither game wrote it anywhere.
  EXPECT_EQ(Output("holder").find(kSecretCode), std::string::npos);
  EXPECT_EQ(Output("second").find(kSecretCode), std::string::npos);
}

TEST_F(OneGamePerDataFolderTest, AGameOpenedWithAnAddressTakesItAndLetsTheFolderGoAtTheEnd) {
  EXPECT_EQ(Run("first", {"--open-url", kRedirect, "--max-seconds", "2"}), 0) << Output("first");
  EXPECT_NE(Output("first").find(kTaken), std::string::npos) << Output("first");
  EXPECT_EQ(Output("first").find(kSecretCode), std::string::npos);
  EXPECT_FALSE(fs::exists(Folder() / "reefscope.sock"));
  // The folder is free again for the next game.
  EXPECT_EQ(Run("next", {"--max-seconds", "2"}), 0) << Output("next");
}

TEST_F(OneGamePerDataFolderTest, TheAddressIsGoneFromTheCommandLineOtherUsersCanList) {
  const pid_t game = Start("game", {"--open-url", kRedirect, "--max-seconds", "86400"});
  running.push_back(game);
  ASSERT_TRUE(WaitForOutput("game", kTaken)) << Output("game");
  const std::string listed = ReadFile("/proc/" + std::to_string(game) + "/cmdline");
  EXPECT_NE(listed.find("--open-url"), std::string::npos) << "the game is still running";
  EXPECT_EQ(listed.find(kSecretCode), std::string::npos);
}

TEST_F(OneGamePerDataFolderTest, AGameKilledMidRunLeavesTheFolderFreeForTheNext) {
  const pid_t holder = StartHolder();
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  running.clear();
  ASSERT_TRUE(fs::exists(Folder() / "reefscope.sock")) << "the killed game's socket stays";
  // The next game takes the folder and the address itself, past the dead game's socket.
  EXPECT_EQ(Run("next", {"--open-url", kRedirect, "--max-seconds", "2"}), 0) << Output("next");
  EXPECT_NE(Output("next").find(kTaken), std::string::npos) << Output("next");
}

}  // namespace

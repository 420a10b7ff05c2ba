#pragma once
// Running a shell command line for the end-to-end tests of the installed programs and their
// packages, and a temporary folder that goes with the test.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace apps_test {

/// @brief How a command line ended: its exit status and what it printed (both streams).
struct CommandRun {
  int status = -1;
  std::string output;
};

/// @brief Runs `command` through the shell, standard input empty.
inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), pipe)) run.output += buf.data();
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

/// @brief A file's whole text; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

/// @brief A folder of the running test's own, removed afterwards.
class TestFolder {
 public:
  TestFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("reefscope-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    path_ = std::filesystem::canonical(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// @brief The environment of a run that sees none of this machine's settings files: its own
/// system folder and user folders under `root`, and no content folder named.
inline std::string OwnSettingsEnvironment(const std::filesystem::path& root) {
  return "env -u REEFSCOPE_CONTENT HOME=" + (root / "home").string() +
         " XDG_CONFIG_HOME=" + (root / "config").string() +
         " REEFSCOPE_SYSTEM_CONFIG_DIR=" + (root / "etc").string() + " ";
}

}  // namespace apps_test

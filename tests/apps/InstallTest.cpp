// The installed game: `cmake --install` into a folder of its own, then the installed program
// plays a whole class session with nothing but what was installed. The source folder's content
// is out of its reach: without the installed content it stops, naming where it looked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"

namespace apps_test {
namespace {

namespace fs = std::filesystem;

TEST(InstallTest, TheInstalledGamePlaysAWholeSessionFromTheInstalledContentAlone) {
  TestFolder dir;
  const fs::path prefix = dir.path() / "prefix";
  const CommandRun install = RunCommand(std::string(REEFSCOPE_CMAKE_COMMAND) + " --install " +
                                        REEFSCOPE_BINARY_DIR + " --prefix " + prefix.string());
  ASSERT_EQ(install.status, 0) << install.output;

  for (const char* file :
       {"bin/reefscope", "bin/reefscope-server", "share/doc/reefscope/README.md",
        "share/applications/reefscope.desktop", "share/icons/hicolor/scalable/apps/reefscope.svg"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  // The whole content folder, whatever it holds.
  const fs::path source = fs::path(REEFSCOPE_SOURCE_DIR) / "content";
  for (const auto& e : fs::recursive_directory_iterator(source))
    if (e.is_regular_file()) {
      EXPECT_TRUE(fs::exists(prefix / "share/reefscope" / fs::relative(e.path(), source)))
          << e.path();
    }
  // The services machine's system files come with the package only.
  EXPECT_FALSE(fs::exists(prefix / "etc"));
  EXPECT_FALSE(fs::exists(prefix / "lib/systemd"));

  const std::string game = "cd " + dir.path().string() + " && " +
                           OwnSettingsEnvironment(dir.path()) +
                           (prefix / "bin/reefscope").string() + " --headless --data-dir " +
                           (dir.path() / "data").string();
  const CommandRun play = RunCommand(game + " --autoplay");
  ASSERT_EQ(play.status, 0) << play.output;
  EXPECT_NE(play.output.find("autopilot: done"), std::string::npos) << play.output;
  EXPECT_NE(play.output.find("/taggedOrganism"), std::string::npos) << play.output;
  EXPECT_NE(play.output.find("The student's journal"), std::string::npos) << play.output;

  fs::rename(prefix / "share/reefscope", prefix / "share/reefscope-elsewhere");
  const CommandRun lost = RunCommand(game + " --autoplay");
  EXPECT_EQ(lost.status, 2) << lost.output;
  EXPECT_NE(lost.output.find("found no content folder"), std::string::npos) << lost.output;
  EXPECT_NE(lost.output.find((prefix / "share/reefscope").string() + " (beside the program)"),
            std::string::npos)
      << lost.output;
  EXPECT_EQ(lost.output.find(REEFSCOPE_SOURCE_DIR), std::string::npos) << lost.output;
  EXPECT_EQ(lost.output.find("autopilot"), std::string::npos) << "nothing was played";

  // A folder named on purpose is the one used, and the only one looked at when it is wrong.
  const CommandRun named = RunCommand(game + " --print-settings --content " +
                                      (prefix / "share/reefscope-elsewhere").string());
  EXPECT_EQ(named.status, 0) << named.output;
  EXPECT_NE(named.output.find("reefscope-elsewhere (--content)"), std::string::npos)
      << named.output;
  const CommandRun wrong = RunCommand("REEFSCOPE_CONTENT=" + (prefix / "share").string() + " " +
                                      prefix.string() + "/bin/reefscope --print-settings");
  EXPECT_EQ(wrong.status, 2) << wrong.output;
  EXPECT_NE(wrong.output.find((prefix / "share").string() +
                              " (REEFSCOPE_CONTENT): holds no scenes folder"),
            std::string::npos)
      << wrong.output;
}

}  // namespace
}  // namespace apps_test

// The reefscope-server program: its database in the user's data folder, readable by its owner
// only; a port another server holds refused with a clear message; removals that ask first.

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "ServerFixture.h"

namespace server_test {
namespace {

// A status of -1 means that the program could not be started or did not exit by itself, so it
// differs from every real exit code.
struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs the program after `before` (a folder change, a pipe into it, variables).
ProgramRun RunServer(const std::string& before, const std::string& args,
                     const char* streams = "2>&1 </dev/null") {
  // The text goes to a shell as it stands, so callers quote names with spaces themselves. By
  // default the input is /dev/null, so a program that asks a question reads the end of input
  // instead of waiting for the terminal.
  std::string command =
      before + " " + REEFSCOPE_BINARY_DIR + "/reefscope-server " + args + " " + streams;
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) run.output += buffer.data();
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Only the permission bits are kept. A file that cannot be examined gives 0, so a missing file
// fails a comparison with 0600.
unsigned Mode(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(ServerProgramTest, TheDefaultDatabaseLivesInTheUsersDataFolderForTheirEyesOnly) {
  TempDir home;
  // Clearing XDG_DATA_HOME keeps the setting of whoever runs the tests from deciding the folder;
  // HOME alone does.
  std::string environment = "env -u XDG_DATA_HOME HOME=" + home.Path().string();
  std::filesystem::path expected = home.Path() / ".local/share/reefscope/classroom.db";
  // The first round adds the class from "/" and the second adds a student to that class from
  // "/tmp". The second can succeed only if both opened the same database.
  for (const char* folder : {"/", "/tmp"}) {
    // Started from anywhere, it finds the same class list.
    ProgramRun run =
        RunServer("cd " + std::string(folder) + " && " + environment,
                  folder == std::string("/") ? "--add-class ZZ123 \"Tide Pools\" \"Ana Lima\""
                                             : "--add-student ZZ123 \"Rui Costa\"");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Database: " + expected.string()), std::string::npos) << run.output;
  }
  EXPECT_EQ(Mode(expected), 0600u);
  EXPECT_EQ(Mode(expected.parent_path()), 0700u);
  // SQLite may remove its write-ahead log and shared-memory files when the last connection closes,
  // so their mode is checked only where they exist.
  for (const char* companion : {"-wal", "-shm"}) {
    std::filesystem::path file = expected.string() + companion;
    if (std::filesystem::exists(file)) {
      EXPECT_EQ(Mode(file), 0600u) << file;
    }
  }
  // env applies -u before the assignments, so the variable is cleared and then set to the new
  // folder.
  ProgramRun xdg = RunServer(environment + " XDG_DATA_HOME=" + (home.Path() / "data").string(),
                             "--add-class ZZ124 T \"Ana Lima\"");
  EXPECT_NE(xdg.output.find((home.Path() / "data/reefscope/classroom.db").string()),
            std::string::npos)
      << xdg.output;
}

TEST_F(ServerTest, TheProgramRefusesAPortInUseAndRemovalsThatAreNotConfirmed) {
  // A database of its own leaves the port as the only thing this run shares with the running
  // server.
  std::string db = " --db " + (dir_->Path() / "other.db").string();
  ProgramRun taken = RunServer("", db + " --port " + std::to_string(server_->Port()));
  EXPECT_NE(taken.status, 0);
  EXPECT_NE(taken.output.find("is already in use"), std::string::npos) << taken.output;

  // From here on the program works on the database of the server that is running, so each change
  // is made beside it.
  std::string ours = " --db " + options_.databasePath;
  ProgramRun unconfirmed = RunServer("", ours + " --remove-member AB3CD \"Noa Kealoha\"");
  EXPECT_NE(unconfirmed.status, 0);
  EXPECT_NE(unconfirmed.output.find("--yes"), std::string::npos) << unconfirmed.output;
  // The running server is asked, so this shows that the unconfirmed removal left the member in the
  // class.
  EXPECT_FALSE(MemberId("Noa").empty());
  ProgramRun removed = RunServer("", ours + " --remove-member AB3CD \"Noa Kealoha\" --yes");
  EXPECT_EQ(removed.status, 0) << removed.output;

  // One heading and one row, with accented letters in both names; the heading is not counted,
  // hence "imported 1 members" below.
  std::ofstream(dir_->Path() / "list.csv") << "First name,Last name\nÉmile,Zoé\n";
  ProgramRun imported =
      RunServer("", ours + " --import-csv AB3CD " + (dir_->Path() / "list.csv").string());
  EXPECT_NE(imported.output.find("imported 1 members"), std::string::npos) << imported.output;
  // Here stderr is thrown away instead of joined, so the output holds stdout alone, where "-"
  // sends the CSV.
  ProgramRun exported = RunServer("", ours + " --export-csv AB3CD -", "2>/dev/null");
  EXPECT_EQ(exported.output.find("Database:"), std::string::npos) << "stdout is the CSV alone";
  // The passphrase arrives through the pipe. The streams are given explicitly because the default
  // would replace that pipe with /dev/null.
  ProgramRun account = RunServer("echo 'long enough passphrase' |",
                                 ours + " --add-account \"Rosa\" --give-class AB3CD Rosa", "2>&1");
  EXPECT_EQ(account.status, 0) << account.output;
  // The account was made by another process, and the running server accepts it without a restart.
  // In a form body "+" stands for a space.
  EXPECT_FALSE(SignIn("name=Rosa&passphrase=long+enough+passphrase").headers.empty());
}

}  // namespace
}  // namespace server_test

// The services' configuration file: its members laid over the defaults, options on the command
// line over it, paths taken from the file's folder, and every mistake refused naming the file.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "server/ServerConfig.h"

namespace server_test {
namespace {

// The stream is a temporary, so the file is flushed and closed before the path is returned and can
// be read at once. Writing the same name again replaces the old text, which lets a loop reuse one
// file name for each case.
std::string Write(const TempDir& dir, const std::string& name, const std::string& text) {
  const auto path = dir.Path() / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

TEST(ServerConfigTest, TheFileLiesOverTheDefaultsAndTheCommandLineOverTheFile) {
  TempDir dir;
  const std::string file = Write(dir, "server.json", R"({"_comment": "for people",
      "host": "0.0.0.0", "port": 8780, "db": "data/classroom.db", "threads": 8})");
  server::ServerOptions options;
  options.port = 9000;  // given as --port
  // This entry marks the port as already decided. It is why 9000 survives although the file says
  // 8780, while the other members of the file are taken.
  server::SettingSources sources{{"port", server::COMMAND_LINE_SOURCE}};
  std::string error;
  ASSERT_TRUE(server::ReadServerConfig(file, &options, &sources, &error)) << error;
  EXPECT_EQ(options.host, "0.0.0.0");
  EXPECT_EQ(options.port, 9000);
  // The file holds a relative path. It is joined to the folder of the file, not to the working
  // directory of the test.
  EXPECT_EQ(options.databasePath, (dir.Path() / "data/classroom.db").string());
  EXPECT_EQ(options.workerThreads, 8);
  // The file says nothing about this member, so it must equal that of a freshly built options
  // object.
  EXPECT_EQ(options.maxConnectionsPerAddress, server::ServerOptions{}.maxConnectionsPerAddress);

  // Each line: the name, the value, where it came from.
  const std::string text = server::ServerSettingsText(options, sources);
  const struct {
    const char* name;
    std::string value, source;
  } rows[] = {{"host", "0.0.0.0", file},
              {"port", "9000", "command line"},
              {"db", (dir.Path() / "data/classroom.db").string(), file},
              {"seed", "(none)", "default"},
              {"threads", "8", file},
              {"max-per-address", "64", "default"}};
  for (const auto& r : rows) {
    // The newline, the two spaces and the space after the name make this match a whole name at the
    // start of a line, so "port" is not found inside another word or value.
    const std::string start = std::string("\n  ") + r.name + " ";
    const size_t at = text.find(start);
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream line(text.substr(at + start.size(), text.find('\n', at + 1) - at));
    std::string value, source;
    // The value is read as one word and the padding after it skipped. The source is then the rest
    // of the line, because "command line" itself contains a space.
    line >> value >> std::ws;
    std::getline(line, source);
    EXPECT_EQ(value, r.value) << text;
    EXPECT_EQ(source, r.source) << text;
  }
  EXPECT_EQ(sources["host"], file);
  EXPECT_EQ(sources["port"], server::COMMAND_LINE_SOURCE);
  // Looked up with count, since indexing the map would insert an empty entry. A setting left at
  // its default has no entry at all.
  EXPECT_EQ(sources.count("max-per-address"), 0u);
}

// Each case starts from new options with the database already given on the command line, then
// expects a refusal that names both the file and the mistake.
TEST(ServerConfigTest, MistakesInTheFileAreRefusedNamingItAndChangeNothing) {
  TempDir dir;
  const struct {
    const char* text;
    const char* said;
  } cases[] = {
      {R"({"host": "0.0.0.0",})", "is not a JSON object"},
      {R"(["host", "0.0.0.0"])", "is not a JSON object"},
      {R"({"prot": 8780})", "no setting is called \"prot\""},
      {R"({"port": 70000})", "\"port\" takes a port number (0 to 65535), not 70000"},
      {R"({"port": "8780"})", "\"port\" takes a port number"},
      {R"({"threads": 0})", "\"threads\" takes a number (1 to 65535), not 0"},
      {R"({"host": 1})", "\"host\" takes an address"},
      // Checked even where the command line gives the value.
      {R"({"db": 5})", "\"db\" takes a file's path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string file = Write(dir, "server.json", c.text);
    server::ServerOptions options;
    options.databasePath = "given.db";
    server::SettingSources sources{{"db", server::COMMAND_LINE_SOURCE}};
    std::string error;
    EXPECT_FALSE(server::ReadServerConfig(file, &options, &sources, &error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.databasePath, "given.db");
    EXPECT_EQ(sources.size(), 1u);
  }
  // A file that does not exist is an error as well, rather than a reason to go on with the
  // defaults.
  server::ServerOptions options;
  server::SettingSources sources;
  std::string error;
  EXPECT_FALSE(
      server::ReadServerConfig((dir.Path() / "none.json").string(), &options, &sources, &error));
  EXPECT_NE(error.find("cannot read the configuration file"), std::string::npos) << error;
}

TEST(ServerConfigTest, TheProgramPrintsTheSettingsItWouldServeWithAndStops) {
  TempDir dir;
  const std::string file = Write(dir, "server.json", R"({"host": "0.0.0.0", "port": 8780})");
  const std::string program = std::string(REEFSCOPE_BINARY_DIR) + "/reefscope-server";
  std::string output;
  // The port comes before --config here, so the command line has to win whatever the order of the
  // options. Joining stderr to stdout lets the checks for absent text below cover both streams.
  FILE* pipe = popen((program + " --port 8790 --config " + file + " --db " +
                      (dir.Path() / "c.db").string() + " --print-settings 2>&1")
                         .c_str(),
                     "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), pipe)) output += buf.data();
  const int raw = pclose(pipe);
  // The exit code has a meaning only when the process ended by itself, so that is tested first. A
  // program killed by a signal fails here.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output;
  EXPECT_NE(output.find("0.0.0.0"), std::string::npos) << output;
  EXPECT_NE(output.find("8790"), std::string::npos) << output;
  // The overridden port must not be printed at all, not even beside the one that replaced it.
  EXPECT_EQ(output.find("8780"), std::string::npos) << output;
  EXPECT_EQ(output.find("Database:"), std::string::npos) << "nothing was opened: " << output;
  // The database path was given, yet printing the settings must not create the file.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "c.db"));
}

}  // namespace
}  // namespace server_test

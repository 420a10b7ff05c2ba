// The two Debian packages, built by cpack as `make package` builds them: what each holds,
// what it declares, and that its dependencies cover every library its program links.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace apps_test {
namespace {

namespace fs = std::filesystem;

// Splits as getline does: "a\nb\n" gives "a" and "b", with no empty last line for the closing
// newline, and empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The files of a package, as "./usr/bin/reefscope" (dpkg-deb -c: the path is the last field).
std::set<std::string> Contents(const fs::path& deb) {
  // Folders are listed too, with a closing slash, as in "./usr/share/reefscope/";
  // CheckServerPackage relies on that to ask for a folder by name.
  std::set<std::string> files;
  for (const std::string& line : Lines(RunCommand("dpkg-deb -c " + deb.string()).output))
    if (const size_t at = line.find(" ./"); at != std::string::npos)
      files.insert(line.substr(at + 1));
  return files;
}

// The output ends in a newline, which is cut so that callers can compare the value with a plain
// string. RunCommand merges both streams, so an error message of dpkg-deb would come back as the
// value.
std::string Field(const fs::path& deb, const std::string& name) {
  std::string value = RunCommand("dpkg-deb -f " + deb.string() + " " + name).output;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// The packages named in a Depends field, without their versions.
std::set<std::string> DependedOn(const std::string& depends) {
  // "libc6 (>= 2.34), libcurl4" splits at the comma into "libc6 (>= 2.34)" and " libcurl4".
  // Reading one word skips the leading blank and stops before the version, leaving "libc6" and
  // "libcurl4". Of alternatives such as "a | b" only the first is kept.
  std::set<std::string> names;
  std::string item;
  std::istringstream in(depends);
  while (std::getline(in, item, ',')) {
    std::istringstream words(item);
    std::string name;
    words >> name;
    names.insert(name);
  }
  return names;
}

// The Debian packages that hold the libraries `program` links directly (readelf's NEEDED).
std::vector<std::set<std::string>> LinkedLibraryPackages(const fs::path& program) {
  // One set per NEEDED entry, since several packages can hold a file of the same name;
  // CheckDependencies is content with any one of a set.
  std::vector<std::set<std::string>> result;
  for (const std::string& line : Lines(RunCommand("readelf -d " + program.string()).output)) {
    const size_t open = line.find("(NEEDED)");
    if (open == std::string::npos) continue;
    // The library's name stands in brackets: "[libcurl.so.4]" gives "libcurl.so.4".
    const size_t from = line.find('[') + 1;
    const std::string soname = line.substr(from, line.find(']') - from);
    std::set<std::string> holders;
    // "libcurl4:amd64: /usr/lib/x86_64-linux-gnu/libcurl.so.4", or several packages before ": /".
    for (const std::string& hit : Lines(RunCommand("dpkg -S '*/" + soname + "'").output)) {
      // Cutting at ": /" rather than at the first colon keeps the architecture in "libcurl4:amd64"
      // from ending the list of packages early. Each name then loses its own ":amd64", because
      // Depends fields are compared by bare name.
      std::istringstream names(hit.substr(0, hit.find(": /")));
      for (std::string name; std::getline(names >> std::ws, name, ',');)
        holders.insert(name.substr(0, name.find(':')));
    }
    EXPECT_FALSE(holders.empty()) << soname << " is in no installed package";
    result.push_back(holders);
  }
  return result;
}

// The package's files unpacked under `folder`.
fs::path Unpacked(const fs::path& deb, const fs::path& folder) {
  // Named after the package file, so the two packages unpack side by side in one folder without
  // mixing.
  const fs::path to = folder / (deb.stem().string() + "-files");
  // EXPECT rather than ASSERT: a fatal assertion returns nothing, which a function with a result
  // does not allow.
  EXPECT_EQ(RunCommand("dpkg-deb -x " + deb.string() + " " + to.string()).status, 0);
  return to;
}

// The game, its whole content and its desktop entry.
void CheckGamePackage(const fs::path& game, const fs::path& folder) {
  const auto files = Contents(game);
  for (const char* file :
       {"./usr/bin/reefscope", "./usr/share/applications/reefscope.desktop",
        "./usr/share/icons/hicolor/scalable/apps/reefscope.svg",
        "./usr/share/doc/reefscope/README.md", "./usr/share/reefscope/settings/deployment.json"})
    EXPECT_TRUE(files.count(file)) << file;
  // Walks the source tree, so a content file added there must also reach the package:
  // "content/scenes/a.json" is looked for as "./usr/share/reefscope/scenes/a.json".
  const fs::path source = fs::path(REEFSCOPE_SOURCE_DIR) / "content";
  for (const auto& e : fs::recursive_directory_iterator(source))
    if (e.is_regular_file()) {
      EXPECT_TRUE(files.count("./usr/share/reefscope/" + fs::relative(e.path(), source).string()))
          << e.path();
    }
  EXPECT_FALSE(files.count("./usr/bin/reefscope-server"));

  EXPECT_EQ(Field(game, "Package"), "reefscope");
  EXPECT_EQ(Field(game, "Version"), REEFSCOPE_PACKAGE_VERSION);
  const fs::path root = Unpacked(game, folder);
  const std::string entry = ReadText(root / "usr/share/applications/reefscope.desktop");
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/reefscope;"), std::string::npos) << entry;
  // The newline ends the value, so a longer icon name beginning with "reefscope" would not match.
  EXPECT_NE(entry.find("Icon=reefscope\n"), std::string::npos) << entry;
  // The packaged game finds the packaged content beside itself.
  const CommandRun settings = RunCommand(
      OwnSettingsEnvironment(folder) + (root / "usr/bin/reefscope").string() + " --print-settings");
  // The program runs from the unpacked tree, without installation. OwnSettingsEnvironment unsets
  // REEFSCOPE_CONTENT, so the content folder reported below cannot come from that variable.
  EXPECT_EQ(settings.status, 0) << settings.output;
  EXPECT_NE(settings.output.find("Content folder: " + (root / "usr/share/reefscope").string() +
                                 " (beside the program)"),
            std::string::npos)
      << settings.output;
}

// The services, run by systemd as their own user with their settings in /etc.
void CheckServerPackage(const fs::path& server, const fs::path& folder) {
  const auto files = Contents(server);
  for (const char* file : {"./usr/bin/reefscope-server", "./etc/reefscope/server.json",
                           "./usr/lib/systemd/system/reefscope-server.service"})
    EXPECT_TRUE(files.count(file)) << file;
  EXPECT_FALSE(files.count("./usr/bin/reefscope"));
  // The closing slash matches the folder's own entry in the listing.
  EXPECT_FALSE(files.count("./usr/share/reefscope/"));
  EXPECT_EQ(Field(server, "Package"), "reefscope-server");
  // Comparing the whole output means this is the only conffile; dpkg treats conffiles specially on
  // upgrade, so that an administrator's edits are not silently overwritten.
  EXPECT_EQ(RunCommand("dpkg-deb -I " + server.string() + " conffiles").output,
            "/etc/reefscope/server.json\n");

  const fs::path root = Unpacked(server, folder);
  const std::string unit = ReadText(root / "usr/lib/systemd/system/reefscope-server.service");
  for (const char* line :
       {"User=reefscope\n", "StateDirectory=reefscope\n", "StateDirectoryMode=0700\n",
        "ExecStart=/usr/bin/reefscope-server --config /etc/reefscope/server.json\n",
        "WantedBy=multi-user.target\n"})
    EXPECT_NE(unit.find(line), std::string::npos) << line;
  // The packaged settings file is one the packaged program takes.
  const CommandRun settings =
      RunCommand((root / "usr/bin/reefscope-server").string() + " --config " +
                 (root / "etc/reefscope/server.json").string() + " --print-settings");
  EXPECT_EQ(settings.status, 0) << settings.output;
  // The report puts a value, two blanks and then its source, so this checks both the database path
  // and that it was read from the packaged file.
  EXPECT_NE(settings.output.find("/var/lib/reefscope/classroom.db  " +
                                 (root / "etc/reefscope/server.json").string()),
            std::string::npos)
      << settings.output;

  // The system user is made at configuration; every maintainer script is sound shell.
  const fs::path control = folder / "server-control";
  // A failed ASSERT leaves only this function; the test still goes on to CheckDependencies.
  ASSERT_EQ(RunCommand("dpkg-deb -e " + server.string() + " " + control.string()).status, 0);
  EXPECT_NE(ReadText(control / "postinst").find("adduser --system"), std::string::npos);
  for (const char* script : {"postinst", "prerm", "postrm"}) {
    // With -n the shell parses the script without running it, so no user is created on the machine
    // running the test.
    const CommandRun check = RunCommand("sh -n " + (control / script).string());
    EXPECT_EQ(check.status, 0) << script << ": " << check.output;
    // The mask leaves just the owner's execute bit, so the other permissions may vary.
    EXPECT_EQ(fs::status(control / script).permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec)
        << script;
  }
}

// Each package depends on what holds every library its program links.
void CheckDependencies(const fs::path& game, const fs::path& server) {
  // `also` lists what readelf cannot reveal, since a font and a command are needed without being
  // linked.
  const struct {
    const fs::path* deb;
    const char* program;
    std::vector<std::string> also;
  } packages[] = {{&game, "reefscope", {"fonts-dejavu-core"}},
                  {&server, "reefscope-server", {"adduser"}}};
  for (const auto& p : packages) {
    SCOPED_TRACE(p.program);
    const std::string depends = Field(*p.deb, "Depends");
    const std::set<std::string> named = DependedOn(depends);
    for (const std::string& extra : p.also) EXPECT_TRUE(named.count(extra)) << depends;
    const auto libraries = LinkedLibraryPackages(fs::path(REEFSCOPE_BINARY_DIR) / p.program);
    // Without this, an empty list would let the loop below pass having checked nothing.
    EXPECT_FALSE(libraries.empty());
    for (const auto& holders : libraries) {
      bool covered = false;
      // One named holder is enough: for holders {a, b}, a Depends field naming only b covers the
      // library.
      for (const std::string& h : holders) covered = covered || named.count(h);
      EXPECT_TRUE(covered) << *holders.begin() << " is not among: " << depends;
    }
  }
}

TEST(PackageTest, BothPackagesHoldDeclareAndDependOnWhatTheirProgramsNeed) {
  TestFolder folder;
  // With -B the packages are written to the test's own folder, which TestFolder removes at the
  // end.
  const CommandRun built =
      RunCommand(std::string(REEFSCOPE_CPACK_COMMAND) + " --config " + REEFSCOPE_BINARY_DIR +
                 "/CPackConfig.cmake -B " + folder.path().string());
  ASSERT_EQ(built.status, 0) << built.output;
  fs::path game, server;
  for (const auto& e : fs::directory_iterator(folder.path())) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".deb") continue;
    // rfind from position 0 tests for a prefix. The underscore ends the package name, so
    // "reefscope-server_1.0_amd64.deb" is not taken for the game.
    if (name.rfind("reefscope_", 0) == 0) game = e.path();
    if (name.rfind("reefscope-server_", 0) == 0) server = e.path();
  }
  // An empty path would otherwise go into the dpkg-deb command lines of the checks below.
  ASSERT_FALSE(game.empty()) << built.output;
  ASSERT_FALSE(server.empty()) << built.output;
  {
    // The braces end each trace with its check, so a failure is reported under the right package.
    SCOPED_TRACE("the game's package");
    CheckGamePackage(game, folder.path());
  }
  {
    SCOPED_TRACE("the services' package");
    CheckServerPackage(server, folder.path());
  }
  CheckDependencies(game, server);
}

}  // namespace
}  // namespace apps_test

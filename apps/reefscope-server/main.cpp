// reefscope-server: the local classroom services on their own, for a classroom or a test.

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "server/ClassroomServer.h"
#include "server/ServerConfig.h"

namespace {

// Runs a local classroom server from the command line, or changes its database and exits. The
// arguments are first parsed in full into server options and a queue of setup steps, and only then
// are the config file, the data folder and the database touched. One ClassroomServer object
// carries out the queued steps in the order given, then supplies the set-up token and, unless the
// run was for setup alone, serves until a stop signal comes. Helpers report failure through an
// error string, which main turns into a message and exit status 1.
constexpr const char* kHelp = R"(Usage: reefscope-server [options] [setup options]

Runs the Reefscope classroom services: the class-code account service (POST /quick_class),
the teacher dashboard API (/api/...) and the teacher page (/), stored in one SQLite file.

Options:
  --host HOST      address to listen on (default 127.0.0.1)
  --port PORT      port to listen on (default 0: any free port, printed at start)
  --db FILE        database file, created at first start (default: classroom.db in
                   $XDG_DATA_HOME/reefscope, or ~/.local/share/reefscope)
  --seed FILE      JSON file of classes to add when their code is new
                   (for example content/classroom/demo.json)
  --threads N      requests served at once (default 64)
  --max-per-address N
                   connections one device may hold open (default 64)
  --config FILE    read these settings from a JSON file, named as the options are without
                   their dashes ({"host": "0.0.0.0", "port": 8780, "db": "..."}); options
                   given here win over it (the package's file: /etc/reefscope/server.json)
  --print-settings show the settings in force and where each came from, and exit
  --help           show this text

Setup options change the database and exit, unless --serve is also given:
  --add-class CODE "Title" "Teacher First Last"
                   add a class (CODE: five letters or digits) with its teacher
  --add-student CODE "First Last"
                   add a student to the class CODE (the first word is the first name)
  --add-teacher CODE "First Last"
                   add a teacher to the class CODE
  --rename-member CODE "First Last" "New First Last"
                   rename a member of the class CODE
  --remove-member CODE "First Last"
                   remove a member of the class CODE with all their reports
                   (asks for --yes as well, since the reports cannot be brought back)
  --import-csv CODE FILE
                   add the members of a CSV class list (UTF-8; a heading row naming
                   "First name" and "Last name", or "Name"; a "Role" column may say teacher)
  --export-csv CODE FILE
                   write the class's journal as CSV to FILE ("-": standard output)
  --add-account "Name"
                   add a teacher account; its passphrase is read from standard input
  --give-class CODE "Name"
                   let the teacher account "Name" see and change the class CODE
  --new-token      replace the set-up token with a new one and print it (a running server
                   takes it at once; sessions opened with the old one end)
  --yes            confirm --remove-member
  --serve          start serving after the setup options

The set-up token is printed at first start (and by --new-token), and stored only as a hash.
Sign in to the teacher page with it to make teacher accounts and give them their classes;
teachers sign in with their own name and passphrase and see only their own classes.
)";

// One queued setup option. The kind keeps its leading dashes, and the parser has already checked
// the number of values for that kind, so main indexes them without looking at the size.
struct Setup {
  std::string kind;
  std::vector<std::string> values;
};

// Returns the exit status, so that main can print the message and leave in one statement.
int Fail(const std::string& message) {
  std::cerr << "reefscope-server: " << message << "\n";
  return 1;
}

bool ReadFile(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read \"" + path + "\"";
    return false;
  }
  // Copies the stream buffer whole, with no line handling; an empty file gives an empty text and
  // still counts as read.
  std::stringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return true;
}

// Replaces what the file held before; the path "-" stands for standard output.
bool WriteFile(const std::string& path, const std::string& text, std::string* error) {
  if (path == "-") {
    std::cout << text << std::flush;
    return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Flushing here brings out errors that buffering would hide until the destructor, such as a full
  // disk. A failed open is caught here too, because the stream stays in its failed state through
  // the write.
  if (!out.flush()) {
    *error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

// The default data folder is made for its owner only: it holds children's journals.
bool MakeDataFolder(const std::string& databasePath, std::string* error) {
  std::filesystem::path folder = std::filesystem::path(databasePath).parent_path();
  // A bare name such as classroom.db has no parent folder, so there is nothing to make. A folder
  // that already exists keeps its permissions; only one made here is narrowed to its owner.
  if (folder.empty() || std::filesystem::exists(folder)) return true;
  std::error_code failed;
  // The overload with an error code reports failure instead of throwing, so the reason can go into
  // the message.
  std::filesystem::create_directories(folder, failed);
  if (failed) {
    *error = "cannot make the data folder " + folder.string() + ": " + failed.message();
    return false;
  }
  ::chmod(folder.c_str(), 0700);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  server::ServerOptions options;
  // Set before parsing, so that --db or the config file can replace it.
  options.databasePath = server::DefaultDatabasePath();
  options.log = [](std::string_view line) { std::cerr << line << "\n"; };
  std::vector<Setup> setups;
  bool serve = false;
  bool newToken = false;
  bool confirmed = false;
  bool printSettings = false;
  std::string configFile;
  server::SettingSources sources;

  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    // A reference to the option itself: it still names the option after take has moved i on to the
    // values.
    const std::string& arg = args[i];
    // Returns the next count arguments and moves i to the last of them, so the loop's own step
    // lands on the following option. With --port 8780 --serve and i at 0, it returns 8780 and
    // leaves i at 1. When too few remain it returns an empty list and leaves i alone, which
    // callers treat as an error. The values are not inspected, so "-" can be given as a file.
    auto take = [&](size_t count) -> std::vector<std::string> {
      if (i + count >= args.size()) return {};
      std::vector<std::string> values(args.begin() + long(i) + 1,
                                      args.begin() + long(i + count) + 1);
      i += count;
      return values;
    };
    std::vector<std::string> values;
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (arg == "--serve") {
      serve = true;
    } else if (arg == "--new-token") {
      newToken = true;
    } else if (arg == "--yes") {
      confirmed = true;
    } else if (arg == "--print-settings") {
      printSettings = true;
    } else if (arg == "--config") {
      values = take(1);
      if (values.empty()) return Fail("--config needs a file (see --help)");
      configFile = values[0];
    } else if (arg == "--host" || arg == "--port" || arg == "--db" || arg == "--seed" ||
               arg == "--threads" || arg == "--max-per-address") {
      values = take(1);
      if (values.empty()) return Fail(arg + " needs a value (see --help)");
      // Recorded under the name without dashes, "port" for --port, which is also how the config
      // file names it. This marks the setting as given on the command line before the config file
      // is read.
      sources[arg.substr(2)] = server::COMMAND_LINE_SOURCE;
      if (arg == "--host") options.host = values[0];
      if (arg == "--db") options.databasePath = values[0];
      if (arg == "--seed") options.seedFile = values[0];
      if (arg == "--port" || arg == "--threads" || arg == "--max-per-address") {
        char* end = nullptr;
        long number = std::strtol(values[0].c_str(), &end, 10);
        // The whole text must be a number: "80x" stops at the x and is refused. Port accepts 0 to
        // 65535, where 0 means any free port; the other two start at 1. A number too large for
        // long is clamped by strtol and so fails the upper bound.
        if (*end != '\0' || number < 0 || number > 65535 || (arg != "--port" && number < 1)) {
          return Fail(arg + " needs a number, not \"" + values[0] + "\"");
        }
        if (arg == "--port") options.port = int(number);
        if (arg == "--threads") options.workerThreads = int(number);
        if (arg == "--max-per-address") options.maxConnectionsPerAddress = size_t(number);
      }
    } else if (arg == "--add-class") {
      values = take(3);
      if (values.empty()) return Fail("--add-class needs CODE \"Title\" \"Teacher First Last\"");
      // Setup options are only queued here, so a mistake later on the command line ends the
      // program before the database is opened.
      setups.push_back({arg, values});
    } else if (arg == "--add-student" || arg == "--add-teacher" || arg == "--remove-member") {
      values = take(2);
      if (values.empty()) return Fail(arg + " needs CODE \"First Last\"");
      setups.push_back({arg, values});
    } else if (arg == "--rename-member") {
      values = take(3);
      if (values.empty()) return Fail(arg + " needs CODE \"First Last\" \"New First Last\"");
      setups.push_back({arg, values});
    } else if (arg == "--import-csv" || arg == "--export-csv") {
      values = take(2);
      if (values.empty()) return Fail(arg + " needs CODE FILE");
      setups.push_back({arg, values});
    } else if (arg == "--give-class") {
      values = take(2);
      if (values.empty()) return Fail(arg + " needs CODE \"Teacher name\"");
      setups.push_back({arg, values});
    } else if (arg == "--add-account") {
      values = take(1);
      if (values.empty()) return Fail(arg + " needs \"Teacher name\"");
      setups.push_back({arg, values});
    } else {
      return Fail("unknown option \"" + arg + "\" (see --help)");
    }
  }

  std::string error;
  // Read after the loop, so the place of --config among the arguments does not matter and sources
  // already lists what the command line set.
  if (!configFile.empty() && !server::ReadServerConfig(configFile, &options, &sources, &error))
    return Fail(error);
  // Comes after the config file so that its settings are shown, and before anything is created on
  // disk.
  if (printSettings) {
    std::cout << server::ServerSettingsText(options, sources);
    return 0;
  }
  // Checked for the whole queue before the first step runs; otherwise the steps ahead of an
  // unconfirmed removal would already have been carried out.
  for (const Setup& setup : setups) {
    if (setup.kind == "--remove-member" && !confirmed) {
      return Fail("--remove-member deletes \"" + setup.values[1] +
                  "\" and every report of theirs; add --yes to confirm");
    }
  }
  if (!MakeDataFolder(options.databasePath, &error)) return Fail(error);
  bool csvToOutput = false;
  for (const Setup& setup : setups) {
    // An export to "-" sends the database line below to standard error, keeping it out of the CSV.
    csvToOutput = csvToOutput || (setup.kind == "--export-csv" && setup.values[1] == "-");
  }
  (csvToOutput ? std::cerr : std::cout) << "Database: " << options.databasePath << std::endl;
  server::ClassroomServer services(options);
  if (!services.Open(&error)) return Fail(error);
  // The first step that fails ends the program, and the steps after it are not tried.
  for (const Setup& setup : setups) {
    bool done = false;
    std::string text;
    if (setup.kind == "--rename-member") {
      done = services.RenameMember(setup.values[0], setup.values[1], setup.values[2], &error);
    } else if (setup.kind == "--remove-member") {
      std::optional<int64_t> removed =
          services.RemoveMember(setup.values[0], setup.values[1], &error);
      done = removed.has_value();
      if (done) std::cout << "removed " << *removed << " reports of " << setup.values[1] << "\n";
    } else if (setup.kind == "--import-csv") {
      std::optional<int> added;
      // The import runs only if the file could be read, and done is true only when added holds a
      // count, so reading it below is valid.
      done = ReadFile(setup.values[1], &text, &error) &&
             (added = services.ImportClassList(setup.values[0], text, &error)).has_value();
      if (done) std::cout << "imported " << *added << " members\n";
    } else if (setup.kind == "--export-csv") {
      std::optional<std::string> csv = services.ExportJournal(setup.values[0], &error);
      done = csv && WriteFile(setup.values[1], *csv, &error);
      if (done && setup.values[1] == "-") continue;  // standard output holds the CSV alone
    } else if (setup.kind == "--add-account") {
      // The prompt goes to standard error, and the passphrase comes from standard input because
      // arguments can be seen in the process list. Several --add-account options read one line
      // each, in order.
      std::cerr << "Passphrase for " << setup.values[0]
                << " (at least 10 characters): " << std::flush;
      std::string passphrase;
      std::getline(std::cin, passphrase);
      done = services.AddTeacherAccount(setup.values[0], passphrase, &error);
    } else if (setup.kind == "--give-class") {
      done = services.GiveClass(setup.values[0], setup.values[1], &error);
    } else if (setup.kind == "--add-class") {
      server::NewClass newClass;
      newClass.code = setup.values[0];
      newClass.title = setup.values[1];
      newClass.teachers.push_back(server::SplitFullName(setup.values[2]));
      done = services.AddClass(newClass, &error);
    } else {
      // This last branch serves --add-student and --add-teacher. A new setup kind needs its own
      // branch above, or it would end up here and add a student.
      auto role =
          setup.kind == "--add-teacher" ? server::MemberRole::Teacher : server::MemberRole::Student;
      done = services.AddMember(setup.values[0], role, setup.values[1], &error);
    }
    if (!done) return Fail(error);
    std::cout << "done: " << setup.kind.substr(2) << " " << setup.values[0] << "\n";
  }
  // Must come before the token is fetched below, so that the one printed is the new one.
  if (newToken) {
    if (!services.ResetTeacherToken(&error)) return Fail(error);
  }
  std::string token = services.TeacherToken();
  if (!token.empty()) {
    std::cout << "Set-up token (shown only now; keep it to sign in to the teacher page): " << token
              << "\n";
  }
  // With no setup option and no --new-token the program serves even without --serve.
  if ((!setups.empty() || newToken) && !serve) return 0;

  // Block the stop signals before any thread starts, so that only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the mask of the thread that creates them, so this has to stay ahead of Start.
  // A signal that arrives before sigwait is reached stays pending and is then picked up there.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (!services.Start(&error)) return Fail(error);
  // The addresses are asked for only after Start, since with port 0 the port is not known earlier.
  std::cout << "Reefscope classroom services at " << services.BaseUrl() << "\n"
            << "  teacher page:    " << services.BaseUrl() << "/\n"
            << "  account service: " << services.AccountsUrl() << "\n"
            << "  dashboard API:   " << services.DashboardUrl() << "\n"
            << "Press Ctrl+C to stop." << std::endl;
  int received = 0;
  // Waiting here instead of using a signal handler lets the shutdown below run as ordinary code,
  // free of the limits on what a handler may call.
  sigwait(&stopSignals, &received);
  std::cout << "Stopping." << std::endl;
  services.Stop();
  return 0;
}

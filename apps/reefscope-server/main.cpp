// reefscope-server: the local classroom services on their own, for a classroom or a test.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "server/ClassroomServer.h"

namespace {

constexpr const char* kHelp = R"(Usage: reefscope-server [options] [setup options]

Runs the Reefscope classroom services: the class-code account service (POST /quick_class),
the teacher dashboard API (/api/...) and the teacher page (/), stored in one SQLite file.

Options:
  --host HOST      address to listen on (default 127.0.0.1)
  --port PORT      port to listen on (default 0: any free port, printed at start)
  --db FILE        database file, created at first start (default reefscope-classroom.db)
  --seed FILE      JSON file of classes to add when their code is new
                   (for example content/classroom/demo.json)
  --threads N      connections served at once (default 32)
  --help           show this text

Setup options change the database and exit, unless --serve is also given:
  --add-class CODE "Title" "Teacher First Last"
                   add a class (CODE: five letters or digits) with its teacher
  --add-student CODE "First Last"
                   add a student to the class CODE (the first word is the first name)
  --add-teacher CODE "First Last"
                   add a teacher to the class CODE
  --new-token      replace the teacher token with a new one and print it
  --serve          start serving after the setup options

The teacher token is printed at first start (and by --new-token), and stored only as a hash.
Open the teacher page and sign in with it to see journals, unlock activities and set the region.
)";

struct Setup {
  std::string kind;
  std::vector<std::string> values;
};

int Fail(const std::string& message) {
  std::cerr << "reefscope-server: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  server::ServerOptions options;
  options.databasePath = "reefscope-classroom.db";
  options.log = [](std::string_view line) { std::cerr << line << "\n"; };
  std::vector<Setup> setups;
  bool serve = false;
  bool newToken = false;

  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
    } else if (arg == "--host" || arg == "--port" || arg == "--db" || arg == "--seed" ||
               arg == "--threads") {
      values = take(1);
      if (values.empty()) return Fail(arg + " needs a value (see --help)");
      if (arg == "--host") options.host = values[0];
      if (arg == "--db") options.databasePath = values[0];
      if (arg == "--seed") options.seedFile = values[0];
      if (arg == "--port" || arg == "--threads") {
        char* end = nullptr;
        long number = std::strtol(values[0].c_str(), &end, 10);
        if (*end != '\0' || number < 0 || number > 65535) {
          return Fail(arg + " needs a number, not \"" + values[0] + "\"");
        }
        (arg == "--port" ? options.port : options.workerThreads) = int(number);
      }
    } else if (arg == "--add-class") {
      values = take(3);
      if (values.empty()) return Fail("--add-class needs CODE \"Title\" \"Teacher First Last\"");
      setups.push_back({arg, values});
    } else if (arg == "--add-student" || arg == "--add-teacher") {
      values = take(2);
      if (values.empty()) return Fail(arg + " needs CODE \"First Last\"");
      setups.push_back({arg, values});
    } else {
      return Fail("unknown option \"" + arg + "\" (see --help)");
    }
  }

  server::ClassroomServer services(options);
  std::string error;
  if (!services.Open(&error)) return Fail(error);
  for (const Setup& setup : setups) {
    bool done = false;
    if (setup.kind == "--add-class") {
      server::NewClass newClass;
      newClass.code = setup.values[0];
      newClass.title = setup.values[1];
      newClass.teachers.push_back(server::SplitFullName(setup.values[2]));
      done = services.AddClass(newClass, &error);
    } else {
      auto role =
          setup.kind == "--add-teacher" ? server::MemberRole::Teacher : server::MemberRole::Student;
      done = services.AddMember(setup.values[0], role, setup.values[1], &error);
    }
    if (!done) return Fail(error);
    std::cout << "done: " << setup.kind.substr(2) << " " << setup.values[0] << "\n";
  }
  if (newToken) {
    if (!services.ResetTeacherToken(&error)) return Fail(error);
  }
  std::string token = services.TeacherToken();
  if (!token.empty()) {
    std::cout << "Teacher token (shown only now; keep it to sign in to the teacher page): " << token
              << "\n";
  }
  if ((!setups.empty() || newToken) && !serve) return 0;

  // Block the stop signals before any thread starts, so that only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (!services.Start(&error)) return Fail(error);
  std::cout << "Reefscope classroom services at " << services.BaseUrl() << "\n"
            << "  teacher page:    " << services.BaseUrl() << "/\n"
            << "  account service: " << services.AccountsUrl() << "\n"
            << "  dashboard API:   " << services.DashboardUrl() << "\n"
            << "Press Ctrl+C to stop." << std::endl;
  int received = 0;
  sigwait(&stopSignals, &received);
  std::cout << "Stopping." << std::endl;
  services.Stop();
  return 0;
}

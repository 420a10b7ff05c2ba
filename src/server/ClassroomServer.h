#pragma once
// The local classroom services in one object: the class-code account service ("/quick_class"),
// the teacher dashboard API ("/api/..."), and the teacher page ("/"), over one SQLite file.
// The `reefscope-server` program runs it on its own; the game starts it in-process when it is
// given no service addresses.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/FailureThrottle.h"
#include "server/LogFunction.h"
#include "server/Records.h"

namespace server {

class Router;

/// @brief How the services are run.
struct ServerOptions {
  std::string host = "127.0.0.1";         ///< address to listen on
  int port = 0;                           ///< 0: any free port (read it back with `Port`)
  std::string databasePath;               ///< SQLite file, created at first start
  std::string seedFile;                   ///< classes added when their code is new; empty: none
  int workerThreads = 64;                 ///< whole requests served at once
  int liveStreams = 32;                   ///< live teacher pages open at once
  size_t maxBodyBytes = size_t{4} << 20;  ///< larger bodies are answered 413
  size_t maxConnectionsPerAddress = 64;   ///< more from one address are refused (503)
  std::chrono::milliseconds readTimeout{5000};       ///< longest silence inside a request
  std::chrono::milliseconds requestDeadline{10000};  ///< a whole request, from its first byte
  std::chrono::milliseconds keepAliveTimeout{5000};  ///< an idle connection between requests
  std::chrono::milliseconds writeTimeout{5000};      ///< an answer that makes no progress
  int passphraseIterations = 310'000;                ///< PBKDF2 rounds for new teacher passphrases
  FailureThrottle::Options codeGuesses;              ///< wrong class codes allowed per address
  FailureThrottle::Options signIns;                  ///< wrong teacher sign-ins allowed per address
  LogFunction log;                                   ///< diagnostic lines; empty: none are written
};

/// @brief The database the services use when none is given: "classroom.db" in the user's data
/// folder ($XDG_DATA_HOME/reefscope, or ~/.local/share/reefscope), whatever the current folder.
[[nodiscard]] std::string DefaultDatabasePath();

/// @brief The classroom services. Owns the database and the listening threads. Every method is
/// safe to call from any thread while the services run.
class ClassroomServer {
 public:
  /// @brief Services with these options; nothing is opened or started yet.
  explicit ClassroomServer(ServerOptions options);
  /// @brief Stops serving and closes the database.
  ~ClassroomServer();
  ClassroomServer(const ClassroomServer&) = delete;
  ClassroomServer& operator=(const ClassroomServer&) = delete;

  /// @brief Opens (or creates) the database, adds the seed file's new classes and loads (or at
  /// first start makes) the teacher token. `Start` does this itself when needed.
  bool Open(std::string* error);
  /// @brief Opens if needed and starts serving in background threads; returns once the port is
  /// bound, so requests may be sent at once. A port another program holds is refused.
  bool Start(std::string* error);
  /// @brief Opens if needed and puts every route of the services onto `router`, with their body
  /// limit and their answers to errors and failures: what `Start` serves, for callers that
  /// feed requests to a router themselves. `router` must not outlive the services.
  bool Route(Router& router, std::string* error);
  /// @brief Stops serving and waits for the threads. The database stays readable.
  void Stop();
  /// @brief Whether the services are serving.
  [[nodiscard]] bool IsRunning() const;

  /// @brief The bound port; 0 before `Start`.
  [[nodiscard]] int Port() const;
  /// @brief "http://host:port", the teacher page's address.
  [[nodiscard]] std::string BaseUrl() const;
  /// @brief The full "/quick_class" address, what the game takes as its accounts address.
  [[nodiscard]] std::string AccountsUrl() const;
  /// @brief The dashboard base ending in "/api", what the game takes as its dashboard address.
  [[nodiscard]] std::string DashboardUrl() const;

  /// @brief The teacher token, known only when this run made it (first start or reset).
  [[nodiscard]] std::string TeacherToken() const;
  /// @brief Replaces the teacher token with a new one and returns it.
  std::optional<std::string> ResetTeacherToken(std::string* error);

  /// @brief Adds a class with its roster (the class code must be new).
  bool AddClass(const NewClass& newClass, std::string* error);
  /// @brief Adds a member, given as "First Last", to the class with code `code`.
  bool AddMember(const std::string& code, MemberRole role, const std::string& fullName,
                 std::string* error);
  /// @brief Renames the member of class `code` now called `fullName` ("First Last").
  bool RenameMember(const std::string& code, const std::string& fullName,
                    const std::string& newName, std::string* error);
  /// @brief Removes the member of class `code` called `fullName` with all their reports; the
  /// number of reports removed, or none.
  std::optional<int64_t> RemoveMember(const std::string& code, const std::string& fullName,
                                      std::string* error);
  /// @brief Adds the members of the CSV class list `csv` to class `code`; how many were added.
  std::optional<int> ImportClassList(const std::string& code, const std::string& csv,
                                     std::string* error);
  /// @brief The journal of class `code` as CSV; none when there is no such class.
  std::optional<std::string> ExportJournal(const std::string& code, std::string* error);
  /// @brief Adds a teacher account that signs in with `name` and `passphrase`.
  bool AddTeacherAccount(const std::string& name, const std::string& passphrase,
                         std::string* error);
  /// @brief Lets the teacher account `name` see and change class `code`.
  bool GiveClass(const std::string& code, const std::string& name, std::string* error);
  /// @brief The teacher's unlock or lock of one activity for the class with code `code`.
  bool SetActivityOpen(const std::string& code, Activity activity, bool open, std::string* error);
  /// @brief The teacher's choice of region for the class with code `code`.
  bool SetRegion(const std::string& code, const std::string& region, std::string* error);

  /// @brief The journal of member `userId` of course `courseId` (the ids the game holds), in the
  /// order things happened; empty when the member has not played yet.
  [[nodiscard]] std::vector<JournalEntry> Journal(const std::string& courseId,
                                                  const std::string& userId) const;
  /// @brief The same journal as text: a heading naming the student and class, then one line per
  /// entry with its UTC date and time.
  [[nodiscard]] std::string JournalText(const std::string& courseId,
                                        const std::string& userId) const;
  /// @brief The number of reports recorded for all students.
  [[nodiscard]] int64_t ReportCount() const;

 private:
  void RouteOpened(Router& router);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server

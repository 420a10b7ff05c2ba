// The classroom services under a class's worth of headsets: a bounded load of tag reports from
// many concurrent clients (libcurl multi, loopback only), against the services and, in the same
// run, a minimal server built on the same HTTP library that answers without storing anything.
// Also raw SQLite commits, one row each and many rows each, for the storage's own limit.
//
//   services-load [--clients N] [--requests N] [--seconds S] [--pages N] [--baseline 0|1]
//
// Every figure is printed beside its baseline; nothing is asserted.

#include <curl/curl.h>
#include <httplib.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/ClassroomServer.h"
#include "support/LoadClass.h"

namespace {

using Clock = std::chrono::steady_clock;
// Base of the eventTime field; Prepare adds the run's serial, so no two reports of one run carry
// the same value.
constexpr int64_t kNewYear2024 = 638396640000000000LL;

struct Settings {
  int clients = 50;
  int requests = 200;    // per client
  double seconds = 20;   // the whole run of one target stops by then
  int pages = 5;         // live teacher pages open during the services' run
  bool baseline = true;  // --baseline 0 measures the services alone (for a profiler)
};

// What one run of Load measured. done counts finished transfers, failed ones included, while
// acknowledged counts just those answered with status 200 and "recorded":true.
struct Figures {
  std::string name;
  size_t done = 0;
  size_t acknowledged = 0;
  double seconds = 0;
  std::vector<double> latencies;  // milliseconds
  [[nodiscard]] double Rate() const { return seconds > 0 ? double(done) / seconds : 0; }
  // Sorts a copy and picks by rank, with the index capped at the last entry. With 4 latencies, p =
  // 0.50 gives index 2, the third smallest, and p = 1.0 gives index 4, capped to 3, the maximum.
  [[nodiscard]] double Percentile(double p) const {
    if (latencies.empty()) return 0;
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
  }
};

// One simulated headset. libcurl holds pointers to the client itself and to its answer, so a
// Client must not move in memory while its handle is in use.
struct Client {
  CURL* easy = nullptr;
  curl_mime* form = nullptr;
  std::string uuid;
  std::string answer;
  int sent = 0;
  Clock::time_point began;
};

// libcurl's write callback: an answer may come in several pieces, so each is appended. Returning
// anything but the full byte count would make libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Readies the handle for its next report; call it only while the handle is outside the multi,
// because the form of the previous transfer is freed here.
void Prepare(Client& client, const std::string& url, int serial) {
  if (client.form != nullptr) curl_mime_free(client.form);
  client.form = curl_mime_init(client.easy);
  const std::pair<const char*, std::string> fields[] = {
      {"sceneId", "vrdive"},           {"courseId", "load-course"},
      {"uuid", client.uuid},           {"diveId", "G1.4_L-load"},
      {"location", "(1.0, 2.0, 3.0)"}, {"eventTime", std::to_string(kNewYear2024 + serial)},
      {"pyramidLocation", "2"},        {"creatureName", "Clownfish"}};
  for (const auto& [name, value] : fields) {
    curl_mimepart* part = curl_mime_addpart(client.form);
    curl_mime_name(part, name);
    // libcurl copies the bytes, so the local field strings may go when this function returns.
    curl_mime_data(part, value.c_str(), value.size());
  }
  // Left in place, the last acknowledgement would be found again in the next answer and counted
  // twice.
  client.answer.clear();
  curl_easy_setopt(client.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(client.easy, CURLOPT_MIMEPOST, client.form);
  // Latency runs from here, so it leaves out building the form. In the first round it includes the
  // time spent setting up the clients that follow.
  client.began = Clock::now();
}

// Each client keeps one connection and sends its next report as soon as the last is answered.
Figures Load(const std::string& name, const std::string& url, std::vector<std::string> uuids,
             const Settings& settings) {
  Figures figures;
  figures.name = name;
  CURLM* multi = curl_multi_init();
  // Sized once and never grown: the handles keep the addresses of these elements.
  std::vector<Client> clients(size_t(settings.clients));
  int serial = 0;
  for (size_t i = 0; i < clients.size(); ++i) {
    Client& client = clients[i];
    client.easy = curl_easy_init();
    // Clients share ids in turn when there are fewer ids than clients; the list must not be empty,
    // since its size is the divisor.
    client.uuid = uuids[i % uuids.size()];
    curl_easy_setopt(client.easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(client.easy, CURLOPT_WRITEDATA, &client.answer);
    curl_easy_setopt(client.easy, CURLOPT_PRIVATE, &client);
    curl_easy_setopt(client.easy, CURLOPT_TCP_NODELAY, 1L);
    // A stalled transfer ends as a failure after 30 seconds, so the loop below cannot wait on it
    // forever.
    curl_easy_setopt(client.easy, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(client.easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(client.easy, CURLOPT_NOSIGNAL, 1L);  // no signal handlers swapped per call
    Prepare(client, url, serial++);
    curl_multi_add_handle(multi, client.easy);
  }
  Clock::time_point start = Clock::now();
  // After this moment no new report starts, but those in flight are still awaited, so a run can
  // last somewhat longer than settings.seconds.
  Clock::time_point stop = start + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(settings.seconds));
  int running = 1;
  while (running > 0) {
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Client* client = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &client);
      long status = 0;
      curl_easy_getinfo(client->easy, CURLINFO_RESPONSE_CODE, &status);
      // Taken before the result is looked at, so failed and timed-out transfers weigh on the
      // percentiles too.
      figures.latencies.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - client->began).count());
      ++figures.done;
      if (message->data.result == CURLE_OK && status == 200 &&
          client->answer.find("\"recorded\":true") != std::string::npos) {
        ++figures.acknowledged;
      }
      // A finished handle must leave the multi before it can be added again. The removal also
      // invalidates message, so its result has to be read above.
      curl_multi_remove_handle(multi, client->easy);
      if (++client->sent < settings.requests && Clock::now() < stop) {
        Prepare(*client, url, serial++);
        curl_multi_add_handle(multi, client->easy);
        // curl_multi_perform may have reported 0 before this handle was added again. With a single
        // client the loop would otherwise end after its first report.
        running = 1;
      }
    }
    // Sleeps until a socket has activity, for 100 ms at most, instead of spinning.
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Every handle left the multi when its last transfer finished, so the handles can be released
  // first and the multi after them.
  for (Client& client : clients) {
    curl_mime_free(client.form);
    curl_easy_cleanup(client.easy);
  }
  curl_multi_cleanup(multi);
  return figures;
}

// The library's server with a listening queue long enough for a class connecting at once (its
// own is five), as the services' is.
class ListeningServer : public httplib::Server {
 public:
  // Calls listen again on the socket to raise its backlog, so it must come after the bind.
  void LongQueue() { ::listen(svr_sock_, SOMAXCONN); }
};

// The same HTTP library with nothing behind it: reads the form, answers as the services do.
class MinimalServer {
 public:
  // A kept-alive connection occupies one pool thread for as long as it stays open, so threads must
  // cover all the clients at once or some would wait for others to disconnect.
  explicit MinimalServer(size_t threads) {
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_tcp_nodelay(true);
    http_.set_keep_alive_max_count(100000);  // as the services keep connections: no reconnects
    http_.set_keep_alive_timeout(5);
    http_.Post("/api/taggedOrganism", [](const httplib::Request& request, httplib::Response& out) {
      // Looks just for the presence of two fields. An incomplete form still gets status 200, but
      // without "recorded":true Load does not count it as acknowledged.
      bool complete = request.has_file("uuid") && request.has_file("eventTime");
      out.set_content(complete ? R"({"ok":true,"recorded":true})" : R"({"error":"?"})",
                      "application/json");
    });
    port_ = http_.bind_to_any_port("127.0.0.1");
    http_.LongQueue();
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop makes listen_after_bind return, which lets the join finish; destroying a thread not yet
  // joined would terminate the program.
  ~MinimalServer() {
    http_.stop();
    thread_.join();
  }
  [[nodiscard]] int Port() const { return port_; }

 private:
  ListeningServer http_;
  int port_ = 0;
  std::thread thread_;
};

// Inserts rows in transactions of perCommit and returns rows per second. perCommit must be at
// least 1, or the outer loop would never advance; the last transaction may be shorter.
double RawCommits(const std::filesystem::path& file, int rows, int perCommit) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // With synchronous=FULL, WAL mode syncs the log at each commit, and that is the cost being
  // measured.
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS t("
               "id INTEGER PRIMARY KEY, body TEXT, k TEXT UNIQUE)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t(body, k) VALUES(?1, ?2)", -1, &insert, nullptr);
  // Kept across calls because k is UNIQUE and both runs use the same file: the first takes keys 1
  // to 1000, the second 1001 to 21000.
  static int serial = 0;
  Clock::time_point start = Clock::now();
  for (int done = 0; done < rows;) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < perCommit && done < rows; ++i, ++done) {
      std::string key = std::to_string(++serial);
      sqlite3_bind_text(insert, 1, "a report of about two hundred bytes", -1, SQLITE_STATIC);
      // key ends with this pass of the loop, so SQLite is told to make its own copy; the literal
      // above needs none.
      sqlite3_bind_text(insert, 2, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The statement goes first: sqlite3_close refuses to close a connection that still has one.
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return rows / seconds;
}

// The factor in brackets is this rate over the baseline's, or 0 when the baseline did not run.
void Print(const Figures& f, const Figures& baseline) {
  std::printf("%-34s %8.0f /s (%.2fx)  p50 %6.2f ms  p99 %7.2f ms  max %7.2f ms  %zu/%zu acked\n",
              f.name.c_str(), f.Rate(), baseline.Rate() > 0 ? f.Rate() / baseline.Rate() : 0,
              f.Percentile(0.50), f.Percentile(0.99), f.Percentile(1.0), f.acknowledged, f.done);
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  // Options come in pairs; a last option without a value and unknown names are ignored. Text that
  // is no number reads as 0 and is then raised to the option's minimum, so "--clients x" gives 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    double value = std::atof(argv[i + 1]);
    if (option == "--clients") settings.clients = std::max(1, int(value));
    if (option == "--requests") settings.requests = std::max(1, int(value));
    if (option == "--seconds") settings.seconds = std::min(120.0, std::max(1.0, value));
    if (option == "--pages") settings.pages = std::max(0, int(value));
    if (option == "--baseline") settings.baseline = value != 0;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("reefscope-load-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  std::printf("%d clients x %d reports (at most %.0f s each run), loopback only\n",
              settings.clients, settings.requests, settings.seconds);

  Figures minimal;
  if (settings.baseline) {
    // One thread per client and 14 more: 50 clients give 64. The server ends with this block,
    // before the services start.
    MinimalServer baseline(size_t(settings.clients) + 14);
    std::vector<std::string> uuids{"00000000-0000-4000-8000-000000000000"};
    minimal = Load("minimal server (same HTTP library)",
                   "http://127.0.0.1:" + std::to_string(baseline.Port()) + "/api/taggedOrganism",
                   uuids, settings);
  }

  server::ServerOptions options;
  options.databasePath = (folder / "classroom.db").string();
  options.seedFile = (folder / "seed.json").string();
  // The temporary stream closes at the end of this statement, so the seed is fully written before
  // the server is given its path.
  std::ofstream(options.seedFile) << loadclass::Seed(settings.clients);
  Figures services;
  int64_t stored = 0;
  {
    server::ClassroomServer seeded(options);
    std::string error;
    if (!seeded.Start(&error)) {
      std::fprintf(stderr, "services-load: %s\n", error.c_str());
      return 1;
    }
    std::vector<std::string> uuids = loadclass::Uuids(seeded.Port());
    std::vector<std::thread> pages;
    std::atomic<bool> done{false};
    std::string token = seeded.TeacherToken();
    for (int p = 0; p < settings.pages; ++p) {
      // The threads use token, done and seeded by reference, so they must be joined before this
      // block ends.
      pages.emplace_back([&] {
        httplib::Client page("127.0.0.1", seeded.Port());
        page.set_read_timeout(std::chrono::seconds(int(settings.seconds) + 20));
        // The receiver's return value keeps the stream open: once done is set, the next data to
        // arrive ends the request.
        page.Get("/class/LOAD1/events?since=0", {{"Authorization", "Bearer " + token}},
                 [&](const char*, size_t) { return !done.load(); });
      });
    }
    int64_t before = seeded.ReportCount();
    services = Load("classroom services (" + std::to_string(settings.pages) + " live pages)",
                    seeded.DashboardUrl() + "/taggedOrganism", uuids, settings);
    // Load returns only after its last transfer has finished, so the difference covers the whole
    // run.
    stored = seeded.ReportCount() - before;
    done = true;
    seeded.Stop();
    for (std::thread& page : pages) page.join();
  }

  std::printf("\n");
  Print(minimal, minimal);
  Print(services, minimal);
  // The verdict is printed only and leaves the exit code at 0. A report stored after its client
  // had timed out would show as a mismatch too.
  std::printf("rows acknowledged %zu, rows stored %lld: %s\n", services.acknowledged,
              static_cast<long long>(stored),
              int64_t(services.acknowledged) == stored ? "nothing lost" : "MISMATCH");
  // 1000 commits here against 400 in the next call, which writes 20000 rows in groups of 50.
  double one = RawCommits(folder / "raw.db", 1000, 1);
  double fifty = RawCommits(folder / "raw.db", 20000, 50);
  std::printf("raw SQLite, durable commit per row %8.0f rows/s; 50 rows per commit %8.0f rows/s\n",
              one, fifty);
  std::filesystem::remove_all(folder);
  curl_global_cleanup();
  return 0;
}

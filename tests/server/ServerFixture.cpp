/*
 * Runs a real classroom server for each test and talks to it over HTTP. Set-up writes the seed
 * into a new folder, starts the server on it and keeps the token it hands out; tear-down stops the
 * server before the folder goes. The request helpers make a new client for the current port on
 * each call, so they go on working after a restart. The others build on them: a uuid is read from
 * a progress answer, which needs a member id, which is found by posting the class code.
 */
#include "ServerFixture.h"

#include <fstream>
#include <random>
#include <regex>

namespace server_test {

TempDir::TempDir() {
  std::random_device random;
  // Creating a folder that already exists is not an error, so keeping tests apart rests on the two
  // random numbers in the name.
  path_ = std::filesystem::temp_directory_path() /
          ("reefscope-server-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code the removal reports a failure without throwing, which a destructor must not
  // do. A folder that cannot be removed is left behind.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ServerTest::SetUp() {
  dir_ = std::make_unique<TempDir>();
  // The temporary stream closes at the end of the statement, so the seed is complete on disk
  // before the server is built.
  std::ofstream(dir_->Path() / "seed.json") << kSeed;
  options_.databasePath = (dir_->Path() / "classroom.db").string();
  options_.seedFile = (dir_->Path() / "seed.json").string();
  options_.maxBodyBytes = 64 * 1024;
  options_.passphraseIterations = 1000;  // the stored form is the same; tests stay quick
  server_ = std::make_unique<server::ClassroomServer>(options_);
  std::string error;
  ASSERT_TRUE(server_->Start(&error)) << error;
  // Kept now because a server restarted on the same database reports an empty token, while the old
  // one goes on working.
  token_ = server_->TeacherToken();
  ASSERT_EQ(token_.size(), 32u);
}

void ServerTest::TearDown() {
  // The server goes first, since its database lies in the folder that the next line deletes.
  server_.reset();
  dir_.reset();
}

void ServerTest::Restart() {
  // Without this reset the new server would be built while the old one still had the database
  // open. The token and the options stay as they were.
  server_.reset();
  server_ = std::make_unique<server::ClassroomServer>(options_);
  std::string error;
  ASSERT_TRUE(server_->Start(&error)) << error;
}

httplib::Client ServerTest::Client() const {
  httplib::Client client("127.0.0.1", server_->Port());
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  return client;
}

httplib::Result ServerTest::PostForm(const std::string& path, const Fields& fields,
                                     const httplib::Headers& headers) const {
  httplib::MultipartFormDataItems items;
  // The empty file name and content type make each part a plain field. Order and repeated names
  // are kept, as the fields are a list and not a map.
  for (const auto& [name, value] : fields) items.push_back({name, value, "", ""});
  return Client().Post(path, headers, items);
}

httplib::Result ServerTest::Put(const std::string& path, const std::string& body) const {
  return Client().Put(path, body, "application/x-www-form-urlencoded");
}

nlohmann::json ServerTest::Json(const httplib::Result& result) {
  // No answer and an answer that is not JSON both give a discarded value; neither throws.
  if (!result) return nlohmann::json::value_t::discarded;
  return nlohmann::json::parse(result->body, nullptr, false);
}

std::string ServerTest::MemberId(const std::string& firstName) const {
  nlohmann::json answer = Json(PostForm("/quick_class", {{"quick_code", "ab3cd"}}));
  for (const char* list : {"students", "teachers"}) {
    for (const auto& member : answer[list]) {
      // The id is returned as its JSON text, so a number 7 becomes "7", ready for a form field or
      // a path.
      if (member["first_name"] == firstName) return member["id"].dump();
    }
  }
  // This marks the test as failed but does not stop it, so the caller goes on with an empty id.
  ADD_FAILURE() << "no member " << firstName;
  return "";
}

nlohmann::json ServerTest::Progress(const std::string& userId, const std::string& check,
                                    const std::string& course) const {
  Fields fields{{"userId", userId}, {"courseId", course}};
  // An empty check leaves the field out altogether instead of sending it empty.
  if (!check.empty()) fields.emplace_back("check", check);
  httplib::Result result = PostForm("/api/findUserProgress", fields);
  EXPECT_TRUE(result && result->status == 200) << (result ? result->body : "no answer");
  return Json(result);
}

std::string ServerTest::Uuid(const std::string& firstName) const {
  return Progress(MemberId(firstName))["data"]["uuid"].get<std::string>();
}

Fields ServerTest::TagFields(const std::string& uuid, int64_t ticks, const std::string& creature) {
  // The order matters to callers that change a field by its index: the dive id is at index 3.
  return {{"sceneId", "vrdive"},
          {"courseId", kCourse},
          {"uuid", uuid},
          {"diveId", "G1.4_L-dive1"},
          {"location", "(1.0, 2.0, 3.0)"},
          {"eventTime", std::to_string(ticks)},
          {"pyramidLocation", "2"},
          {"creatureName", creature}};
}

std::vector<std::string> ServerTest::JournalTexts(const std::string& firstName) const {
  std::vector<std::string> texts;
  for (const auto& entry : server_->Journal(kCourse, MemberId(firstName))) {
    texts.push_back(entry.text);
  }
  return texts;
}

std::string GuardOf(const std::string& page) {
  std::smatch match;
  static const std::regex kGuard("name=\"guard\" value=\"([0-9a-f]{64})\"");
  return std::regex_search(page, match, kGuard) ? match[1].str() : "";
}

Browser ServerTest::SignIn(const std::string& fields) const {
  Browser browser;
  httplib::Result login = Client().Post("/login", fields, "application/x-www-form-urlencoded");
  // A redirect is the sign of success. Otherwise the browser comes back with no headers, which is
  // what tests look at to see a refusal.
  if (!login || login->status != 303) return browser;
  std::string cookie = login->get_header_value("Set-Cookie");
  // Only the pair before the first semicolon is sent back: "name=value; Path=/" becomes
  // "name=value". The attributes are meant for the browser.
  browser.headers = {{"Cookie", cookie.substr(0, cookie.find(';'))}};
  httplib::Result page = Client().Get("/", browser.headers);
  if (page) browser.guard = GuardOf(page->body);
  return browser;
}

httplib::Result ServerTest::Change(const Browser& browser, const std::string& path,
                                   const std::string& fields) const {
  // With no fields the body is just the guard, without a leading "&"; sign-out is posted that way.
  std::string body = fields + (fields.empty() ? "" : "&") + "guard=" + browser.guard;
  return Client().Post(path, browser.headers, body, "application/x-www-form-urlencoded");
}

}  // namespace server_test

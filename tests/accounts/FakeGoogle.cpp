/*
 * Answers the game's Google requests over a loopback server with data the test has set. The
 * constructor registers the token, user information and course routes, and AddCourse adds two
 * roster routes per course. Every route passes through Guarded, which turns paths given to Fail
 * into errors, and the listings are then cut into pages by Listing. The settings that handlers and
 * test share, apart from the page sizes, are kept under m_.
 */
#include "FakeGoogle.h"

#include <algorithm>

using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace accounts_test {
namespace {

// The courseId is only a placeholder, so a test cannot tell from a roster entry which course it
// came from.
json Member(const FakePerson& p) {
  json profile = {
      {"id", p.id},
      {"name",
       {{"givenName", p.given}, {"familyName", p.family}, {"fullName", p.given + " " + p.family}}}};
  if (!p.email.empty()) profile["emailAddress"] = p.email;
  return {{"courseId", "?"}, {"userId", p.id}, {"profile", profile}};
}

LoopbackReply Json(int status, const json& body) {
  return LoopbackReply{status, body.dump(), "application/json", {}};
}

// The page a listing request asks for: its "pageToken" names the first entry's index.
size_t PageStart(const RecordedRequest& r) {
  // The prefix "pageToken=page-" is 15 characters long, and std::stoul stops at the first
  // non-digit, so "pageToken=page-30&x=1" gives 30. A request without a token starts at entry 0.
  const size_t at = r.target.find("pageToken=page-");
  return at == std::string::npos ? 0 : std::stoul(r.target.substr(at + 15));
}

}  // namespace

FakeGoogle::FakeGoogle() {
  server.On("POST", "/oauth2/v4/token", [this](const RecordedRequest& r) {
    return Guarded(r, [this] {
      std::lock_guard<std::mutex> lock(m_);
      return LoopbackReply{tokenStatus_, tokenBody_, "application/json", {}};
    });
  });
  // The default is a successful exchange whose access token is the one the user information route
  // accepts; a test replaces it by calling AnswerToken again.
  AnswerToken(200, json{{"access_token", kAccessToken},
                        {"token_type", "Bearer"},
                        {"expires_in", 3599},
                        {"refresh_token", "1//fresh-refresh"},
                        {"id_token", "eyJ.fresh-id"},
                        {"scope", "email profile"}}
                       .dump());
  server.On("GET", "/oauth2/v2/userinfo", [this](const RecordedRequest& r) {
    return Guarded(r, [&r] {
      // Only the access token this Google handed out is still good.
      if (r.Header("authorization") != std::string("Bearer ") + kAccessToken)
        return Json(401, {{"error", {{"code", 401}, {"status", "UNAUTHENTICATED"}}}});
      return Json(200, {{"id", "g-teacher"},
                        {"email", "reefton@school.example"},
                        {"name", "Marina Reefton"},
                        {"given_name", "Marina"},
                        {"family_name", "Reefton"},
                        {"picture", "https://photos.example/m.png"},
                        {"hd", "school.example"}});
    });
  });
  server.On("GET", "/v1/courses", [this](const RecordedRequest& r) {
    return Guarded(r, [this, &r] {
      std::lock_guard<std::mutex> lock(m_);
      return Listing(r, courses_, "courses", coursePageSize);
    });
  });
}

LoopbackReply FakeGoogle::Guarded(const RecordedRequest& r,
                                  const std::function<LoopbackReply()>& answer) {
  {
    // This lock must end before answer() runs, because the token and course answers lock m_
    // themselves and a std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(m_);
    // Paths are compared whole, so failing "/v1/courses" leaves the roster routes of its courses
    // answering.
    if (failing_.count(r.path)) return Json(500, {{"error", "backendError"}});
  }
  return answer();
}

// With five entries and a size of 2, the token "page-2" gives entries 2 and 3 and the next token
// "page-4"; that page holds entry 4 alone and carries no token, which ends the listing. Callers
// passing shared data must hold m_ throughout, since it is read by reference.
LoopbackReply FakeGoogle::Listing(const RecordedRequest& r, const json& all, const char* key,
                                  int size) const {
  const size_t start = PageStart(r);
  const size_t end = std::min(all.size(), start + static_cast<size_t>(size));
  json page = json::object();
  // An empty page leaves the key out altogether instead of sending an empty array, so the reader
  // has to cope with a missing member.
  if (end > start) page[key] = json(all.begin() + start, all.begin() + end);
  if (end < all.size()) page["nextPageToken"] = "page-" + std::to_string(end);
  return Json(200, page);
}

void FakeGoogle::AddCourse(const std::string& id, const std::string& ownerId,
                           const std::vector<FakePerson>& students,
                           const std::vector<FakePerson>& teachers) {
  json studentList = json::array(), teacherList = json::array();
  for (const auto& s : students) studentList.push_back(Member(s));
  for (const auto& t : teachers) teacherList.push_back(Member(t));
  {
    std::lock_guard<std::mutex> lock(m_);
    courses_.push_back({{"id", id},
                        {"name", "Course " + id},
                        {"section", "Period " + id},
                        {"ownerId", ownerId},
                        {"courseState", "ACTIVE"},
                        {"room", "Lab"}});
  }
  const std::string path = "/v1/courses/" + id;
  // The roster is captured by value because the handler outlives this call. Nothing changes that
  // copy, so it is read without the lock, while pageSize is looked up at each request.
  server.On("GET", path + "/students", [this, studentList](const RecordedRequest& r) {
    return Guarded(r, [&] { return Listing(r, studentList, "students", pageSize); });
  });
  server.On("GET", path + "/teachers", [this, teacherList](const RecordedRequest& r) {
    return Guarded(r, [&] { return Listing(r, teacherList, "teachers", pageSize); });
  });
}

void FakeGoogle::Fail(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_);
  failing_.insert(path);
}

// The body is sent as given, without being parsed, so a test can also answer with malformed JSON.
void FakeGoogle::AnswerToken(int status, std::string body) {
  std::lock_guard<std::mutex> lock(m_);
  tokenStatus_ = status;
  tokenBody_ = std::move(body);
}

std::vector<std::string> FakeGoogle::Targets() const {
  std::vector<std::string> out;
  for (const auto& r : server.Requests()) out.push_back(r.method + " " + r.target);
  return out;
}

std::string FakeGoogle::TokenBody() const {
  for (const auto& r : server.Requests())
    if (r.path == "/oauth2/v4/token") return r.body;
  return {};
}

}  // namespace accounts_test

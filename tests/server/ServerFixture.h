#pragma once
// A classroom server on 127.0.0.1 (free port) over a fresh SQLite file, with a small class,
// and helpers that speak to it the way the game does.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "server/ClassroomServer.h"

namespace server_test {

using Fields = std::vector<std::pair<std::string, std::string>>;

/// @brief The fixture's classes: "AB3CD" (hunt open only, EASTERN PACIFIC) with a teacher and
/// three students, and "OTHER" with one student.
inline constexpr const char* kSeed = R"({"classes": [
  {"code": "AB3CD", "title": "Reef Biology", "course_id": "ab3cd-course",
   "teachers": [{"first_name": "Rosa", "last_name": "Marin"}],
   "students": [{"first_name": "Noa", "last_name": "Kealoha"},
                {"first_name": "Élodie", "last_name": "Ábrego"},
                {"first_name": "Sam", "last_name": "Lee"}]},
  {"code": "OTHER", "title": "Other Class", "course_id": "other-course",
   "students": [{"first_name": "Ivy", "last_name": "Chen"}]}]})";
inline constexpr const char* kCourse = "ab3cd-course";
/// @brief A time in ticks: 2024-01-01 00:00:00 UTC.
inline constexpr int64_t kNewYear2024 = 638396640000000000LL;
inline constexpr int64_t kTicksPerSecond = 10'000'000LL;

/// @brief A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// @brief A browser signed in to the teacher page: its cookie and its forms' guard.
struct Browser {
  httplib::Headers headers;  ///< the session cookie
  std::string guard;         ///< the form guard its pages carry
};

/// @brief The form guard in a teacher page's HTML; empty when there is none.
[[nodiscard]] std::string GuardOf(const std::string& page);

/// @brief Starts the services on a fresh database seeded with `kSeed`; stops them at the end.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// @brief Stops the running services and starts new ones on the same database.
  void Restart();
  /// @brief A client of the running services.
  [[nodiscard]] httplib::Client Client() const;
  /// @brief A multipart form POST, parts in the given order, as the game sends it.
  httplib::Result PostForm(const std::string& path, const Fields& fields,
                           const httplib::Headers& headers = {}) const;
  /// @brief An update: PUT of `body` as application/x-www-form-urlencoded.
  httplib::Result Put(const std::string& path, const std::string& body) const;
  /// @brief The answer body as JSON (discarded when it is not JSON).
  [[nodiscard]] static nlohmann::json Json(const httplib::Result& result);
  /// @brief The member id of the class AB3CD's member with first name `firstName`.
  [[nodiscard]] std::string MemberId(const std::string& firstName) const;
  /// @brief The progress answer for `userId` in `course` (status 200 is expected).
  nlohmann::json Progress(const std::string& userId, const std::string& check = "",
                          const std::string& course = kCourse) const;
  /// @brief The uuid of member `firstName` of AB3CD (creating the record).
  [[nodiscard]] std::string Uuid(const std::string& firstName) const;
  /// @brief The fields of a tagged-organism report for `uuid` at `ticks`.
  [[nodiscard]] static Fields TagFields(const std::string& uuid, int64_t ticks,
                                        const std::string& creature = "Clownfish");
  /// @brief The journal texts of member `firstName` of AB3CD, in order.
  [[nodiscard]] std::vector<std::string> JournalTexts(const std::string& firstName) const;
  /// @brief Signs in through the form with `fields` ("token", or "name" and "passphrase");
  /// the browser, or one with no cookie when the sign-in was refused.
  [[nodiscard]] Browser SignIn(const std::string& fields) const;
  /// @brief Signs in with the set-up token.
  [[nodiscard]] Browser SignInForSetUp() const { return SignIn("token=" + token_); }
  /// @brief A change posted from `browser`'s page: `fields` plus its guard.
  httplib::Result Change(const Browser& browser, const std::string& path,
                         const std::string& fields) const;

  std::unique_ptr<TempDir> dir_;
  server::ServerOptions options_;
  std::unique_ptr<server::ClassroomServer> server_;
  std::string token_;
};

}  // namespace server_test

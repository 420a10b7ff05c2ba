#pragma once
// Google's sign-in and Classroom services as the game meets them, on 127.0.0.1: a token
// endpoint, user information for one access token, and courses with their rosters, every
// listing answered page by page with "nextPageToken" as Google does.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/LoopbackServer.h"

namespace accounts_test {

/// @brief One member of a roster.
struct FakePerson {
  std::string id;
  std::string given;
  std::string family;
  std::string email;  // left out of the profile when empty
};

/// @brief A fake Google whose answers the test sets before the game asks.
class FakeGoogle {
 public:
  static constexpr const char* kAccessToken = "ya29.fresh-access";

  FakeGoogle();

  /// @brief The address every Google setting points at.
  [[nodiscard]] std::string Base() const { return server.Url(); }

  /// @brief Adds a course (listed in the order added) with its roster.
  void AddCourse(const std::string& id, const std::string& ownerId,
                 const std::vector<FakePerson>& students, const std::vector<FakePerson>& teachers);
  /// @brief Answers requests to `path` with status 500 from now on.
  void Fail(const std::string& path);
  /// @brief The token endpoint's answer from now on.
  void AnswerToken(int status, std::string body);

  /// @brief Entries per page of every listing (Google's roster default is 30).
  int pageSize = 30;
  /// @brief Entries per page of the course listing.
  int coursePageSize = 30;

  /// @brief Each request as "<method> <target>" (target with its query), in arrival order.
  [[nodiscard]] std::vector<std::string> Targets() const;
  /// @brief The body of the first token request; empty when none came.
  [[nodiscard]] std::string TokenBody() const;

  testsupport::LoopbackServer server;

 private:
  testsupport::LoopbackReply Listing(const testsupport::RecordedRequest& r,
                                     const nlohmann::json& all, const char* key, int size) const;
  testsupport::LoopbackReply Guarded(const testsupport::RecordedRequest& r,
                                     const std::function<testsupport::LoopbackReply()>& answer);

  mutable std::mutex m_;
  nlohmann::json courses_ = nlohmann::json::array();
  std::set<std::string> failing_;
  int tokenStatus_ = 200;
  std::string tokenBody_;
};

}  // namespace accounts_test

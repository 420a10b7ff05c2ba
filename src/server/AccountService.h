#pragma once
// The class-code account service: POST "/quick_class" with the field "quick_code" answers the
// class, its students and its teachers in one go.

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "server/ClassroomStore.h"
#include "server/FailureThrottle.h"
#include "server/HttpHelpers.h"

namespace server {

/// @brief Serves "/quick_class". Non-owning: the store and throttle must outlive it.
class AccountService {
 public:
  /// @brief Answers from `store`; wrong codes count in `guesses`; refusals go to `log`.
  AccountService(ClassroomStore& store, FailureThrottle& guesses, LogFunction log);

  /// @brief Adds the "/quick_class" route to `http`.
  void Register(httplib::Server& http);
  /// @brief The answer for `code` (any letter case): "course" (or false when no class has the
  /// code), "students" and "teachers".
  [[nodiscard]] nlohmann::ordered_json QuickClassAnswer(std::string_view code);

 private:
  void Handle(const httplib::Request& request, httplib::Response& response);

  ClassroomStore& store_;
  FailureThrottle& guesses_;
  LogFunction log_;
};

}  // namespace server

#pragma once
// The class a load of headsets plays in, shared by the services' load test and their load
// generator (bench/): one class "LOAD1" of course "load-course" with numbered divers, and the
// divers' dashboard ids as their devices get them.
//
// Header-level: it speaks to the services over HTTP only, and links nothing of the code.

#include <httplib.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace loadclass {

/// @brief The seed file's text: the class with `students` divers, every dive open.
[[nodiscard]] inline std::string Seed(int students) {
  nlohmann::json divers = nlohmann::json::array();
  for (int i = 0; i < students; ++i)
    divers.push_back({{"first_name", "Diver"}, {"last_name", "Number " + std::to_string(i)}});
  nlohmann::json seed;
  seed["classes"] = {{{"code", "LOAD1"},
                      {"title", "Load"},
                      {"course_id", "load-course"},
                      {"access", {{"vrdive", true}}},
                      {"students", divers}}};
  return seed.dump();
}

/// @brief The divers' dashboard ids from the services on 127.0.0.1:`port`, in roster order.
[[nodiscard]] inline std::vector<std::string> Uuids(int port) {
  httplib::Client client("127.0.0.1", port);
  nlohmann::json roster = nlohmann::json::parse(
      client.Post("/quick_class", "quick_code=LOAD1", "application/x-www-form-urlencoded")->body);
  std::vector<std::string> uuids;
  for (const auto& member : roster["students"]) {
    auto answer = client.Post("/api/findUserProgress",
                              "userId=" + member["id"].dump() + "&courseId=load-course",
                              "application/x-www-form-urlencoded");
    uuids.push_back(nlohmann::json::parse(answer->body)["data"]["uuid"]);
  }
  return uuids;
}

}  // namespace loadclass

// Many students reporting at once on loopback: nothing lost. Speeds are printed, not asserted.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <thread>

#include "ServerFixture.h"

namespace server_test {
namespace {

TEST_F(ServerTest, ManyStudentsReportingAtOnceLoseNothing) {
  constexpr int kStudents = 20;
  constexpr int kReportsEach = 50;
  std::string error;
  for (int i = 0; i < kStudents; ++i) {
    ASSERT_TRUE(server_->AddMember("AB3CD", server::MemberRole::Student,
                                   "Diver Number" + std::to_string(i), &error))
        << error;
  }
  std::vector<std::string> ids;
  nlohmann::json roster = Json(PostForm("/quick_class", {{"quick_code", "AB3CD"}}));
  for (const auto& member : roster["students"]) {
    if (member["first_name"] == "Diver") ids.push_back(member["id"].dump());
  }
  ASSERT_EQ(ids.size(), size_t{kStudents});

  std::vector<std::vector<double>> latencies(kStudents);
  std::atomic<int> failures{0};
  std::latch ready(kStudents + 1);
  std::vector<std::thread> students;
  for (int s = 0; s < kStudents; ++s) {
    students.emplace_back([&, s] {
      httplib::Client client("127.0.0.1", server_->Port());
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);  // as the game's HTTP client does
      httplib::Result progress =
          client.Post("/api/findUserProgress",
                      httplib::MultipartFormDataItems{{"userId", ids[size_t(s)], "", ""},
                                                      {"courseId", kCourse, "", ""}});
      nlohmann::json answer = Json(progress);
      std::string uuid = answer.contains("data") ? answer["data"]["uuid"].get<std::string>() : "";
      ready.arrive_and_wait();
      for (int r = 0; r < kReportsEach; ++r) {
        httplib::MultipartFormDataItems items;
        for (const auto& [name, value] : TagFields(uuid, kNewYear2024 + r * kTicksPerSecond)) {
          items.push_back({name, value, "", ""});
        }
        auto begin = std::chrono::steady_clock::now();
        httplib::Result result = client.Post("/api/taggedOrganism", items);
        auto end = std::chrono::steady_clock::now();
        latencies[size_t(s)].push_back(
            std::chrono::duration<double, std::milli>(end - begin).count());
        if (!result || result->status != 200) ++failures;
      }
    });
  }
  ready.arrive_and_wait();
  auto begin = std::chrono::steady_clock::now();
  for (std::thread& student : students) student.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(server_->ReportCount(), kStudents * kReportsEach);
  for (const std::string& id : ids)
    EXPECT_EQ(server_->Journal(kCourse, id).size(), size_t{kReportsEach});

  std::vector<double> all;
  for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
  std::sort(all.begin(), all.end());
  auto percentile = [&](double p) { return all[std::min(all.size() - 1, size_t(p * all.size()))]; };
  std::printf(
      "[ load     ] %d students x %d reports: %.0f requests/s, p50 %.2f ms, p99 %.2f ms, "
      "max %.2f ms\n",
      kStudents, kReportsEach, double(all.size()) / seconds, percentile(0.50), percentile(0.99),
      all.back());
}

}  // namespace
}  // namespace server_test

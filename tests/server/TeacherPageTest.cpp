// The teacher page: nothing of a class without the token; sign-in, controls and journals with it.

#include <fstream>
#include <regex>
#include <sstream>

#include "ServerFixture.h"

namespace server_test {
namespace {

const char* kForm = "application/x-www-form-urlencoded";

httplib::Headers Bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

std::string Guard(const std::string& page) {
  std::smatch match;
  static const std::regex kGuard("name=\"guard\" value=\"([0-9a-f]{64})\"");
  return std::regex_search(page, match, kGuard) ? match[1].str() : "";
}

TEST_F(ServerTest, TeacherPageRefusesEveryRequestWithoutTheToken) {
  const httplib::Headers credentials[] = {
      {}, Bearer("0123456789abcdef0123456789abcdef"), {{"Cookie", "reefscope_teacher=wrong"}}};
  for (const httplib::Headers& headers : credentials) {
    for (const char* path : {"/", "/class/AB3CD", "/class/ZZZZZ"}) {
      httplib::Result page = Client().Get(path, headers);
      ASSERT_TRUE(page);
      EXPECT_EQ(page->status, 401) << path;
      EXPECT_EQ(page->body.find("Kealoha"), std::string::npos);
      EXPECT_EQ(page->body.find("Reef Biology"), std::string::npos);
    }
    EXPECT_EQ(
        Client().Post("/class/AB3CD/access", headers, "activity=vrdive&open=1", kForm)->status,
        401);
    EXPECT_EQ(Client().Post("/class/AB3CD/region", headers, "region=INDO-PACIFIC", kForm)->status,
              401);
  }
  nlohmann::json data = Progress(MemberId("Noa"))["data"];
  EXPECT_EQ(data["vrTagDive"], 0);
  EXPECT_EQ(data["diveSite"], "EASTERN PACIFIC");
}

TEST_F(ServerTest, TeacherSignsInAndUsesTheControls) {
  EXPECT_EQ(Client().Post("/login", "token=not-it", kForm)->status, 401);
  httplib::Result login = Client().Post("/login", "token=" + token_, kForm);
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 303);
  std::string cookie = login->get_header_value("Set-Cookie");
  EXPECT_EQ(cookie, "reefscope_teacher=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
  httplib::Headers browser{{"Cookie", "theme=dark; reefscope_teacher=" + token_}};

  httplib::Result classes = Client().Get("/", browser);
  ASSERT_EQ(classes->status, 200);
  EXPECT_NE(classes->body.find("Rosa Marin"), std::string::npos);
  EXPECT_NE(classes->body.find("href=\"/class/OTHER\""), std::string::npos);

  httplib::Result page = Client().Get("/class/ab3cd", browser);
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Élodie Ábrego"), std::string::npos);
  EXPECT_NE(page->body.find("<option selected>EASTERN PACIFIC</option>"), std::string::npos);
  std::string guard = Guard(page->body);
  ASSERT_FALSE(guard.empty());

  // A cookie alone could come from another site's form: refused without the page's guard.
  EXPECT_EQ(Client().Post("/class/AB3CD/access", browser, "activity=vrdive&open=1", kForm)->status,
            403);
  EXPECT_EQ(Progress(MemberId("Noa"))["data"]["vrTagDive"], 0);

  httplib::Result unlock =
      Client().Post("/class/AB3CD/access", browser, "activity=vrdive&open=1&guard=" + guard, kForm);
  EXPECT_EQ(unlock->status, 303);
  EXPECT_EQ(unlock->get_header_value("Location"), "/class/AB3CD");
  httplib::Result region =
      Client().Post("/class/AB3CD/region", browser, "region=indo-pacific&guard=" + guard, kForm);
  EXPECT_EQ(region->status, 303);
  nlohmann::json data = Progress(MemberId("Noa"))["data"];
  EXPECT_EQ(data["vrTagDive"], 1);
  EXPECT_EQ(data["diveSite"], "INDO-PACIFIC");

  EXPECT_EQ(Client()
                .Post("/class/AB3CD/access", browser, "activity=vrfly&open=1&guard=" + guard, kForm)
                ->status,
            400);
  EXPECT_EQ(
      Client().Post("/class/AB3CD/region", browser, "region=MARS&guard=" + guard, kForm)->status,
      400);
  EXPECT_EQ(Client().Get("/class/ZZZZZ", browser)->status, 404);
  httplib::Result out = Client().Post("/logout", browser, "", kForm);
  EXPECT_NE(out->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
}

TEST_F(ServerTest, ClassPageShowsJournalsInTimeOrderWithEveryValueEscaped) {
  std::string error;
  ASSERT_TRUE(server_->AddMember("AB3CD", server::MemberRole::Student,
                                 "<script>alert(1)</script> O'Hara", &error));
  std::string uuid = Uuid("Noa");
  ASSERT_EQ(PostForm("/api/taggedOrganism", TagFields(uuid, kNewYear2024 + kTicksPerSecond,
                                                      "<img src=x onerror=alert(1)>"))
                ->status,
            200);
  ASSERT_EQ(PostForm("/api/taggedOrganism", TagFields(uuid, kNewYear2024, "Sea Turtle"))->status,
            200);

  std::string page = Client().Get("/class/AB3CD", Bearer(token_))->body;
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("O&#39;Hara"), std::string::npos);
  size_t turtle = page.find(
      "<time>2024-01-01 00:00:00 UTC</time>Tag: Tagged Sea Turtle, Primary "
      "Consumer, at (1.0, 2.0, 3.0)");
  size_t image = page.find("Tagged &lt;img src=x onerror=alert(1)&gt;, Primary Consumer");
  ASSERT_NE(turtle, std::string::npos);
  ASSERT_NE(image, std::string::npos);
  EXPECT_LT(turtle, image);
}

TEST_F(ServerTest, TheTokenIsKeptOnlyAsAHashAndCanBeReplaced) {
  server_.reset();
  for (const auto& file : std::filesystem::directory_iterator(dir_->Path())) {
    std::ifstream in(file.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find(token_), std::string::npos) << file.path();
  }
  Restart();
  EXPECT_EQ(server_->TeacherToken(), "") << "shown only when made";
  EXPECT_EQ(Client().Get("/", Bearer(token_))->status, 200);

  std::string error;
  std::optional<std::string> fresh = server_->ResetTeacherToken(&error);
  ASSERT_TRUE(fresh) << error;
  EXPECT_EQ(Client().Get("/", Bearer(token_))->status, 401);
  EXPECT_EQ(Client().Get("/", Bearer(*fresh))->status, 200);
}

}  // namespace
}  // namespace server_test

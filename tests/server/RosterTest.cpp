// The roster: members added, renamed and removed from the page (removal asks first and takes
// the reports with it), class lists imported from CSV, and the journal exported as CSV.

#include "ServerFixture.h"
#include "server/CsvText.h"

namespace server_test {
namespace {

// Works the roster as a signed-in browser does and checks the results through the page, the device
// endpoints and the CSV functions. SetUp signs in once, and the tests reuse those headers and that
// guard value. A successful change answers 303, and its outcome is read from the notice on the
// next load of the roster, so Notice has to be called right after the change it belongs to.
class RosterTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    browser_ = SignInForSetUp();
  }
  std::string Roster() const { return Client().Get("/class/AB3CD/roster", browser_.headers)->body; }
  std::string Notice() const {
    std::string page = Roster();
    size_t at = page.find("role=\"status\">");
    // The marker is 14 characters long, so the text starts right behind it and runs to the closing
    // tag. It is raw page text, and empty when there is no notice.
    return at == std::string::npos ? "" : page.substr(at + 14, page.find("</p>", at) - at - 14);
  }
  Browser browser_;
};

TEST_F(RosterTest, MembersAreAddedRenamedAndRemovedWithTheirReportsAfterAConfirmation) {
  // %C3%AB is the form encoding of the two UTF-8 bytes of "ë".
  ASSERT_EQ(Change(browser_, "/class/AB3CD/roster/add", "first=Zo%C3%AB&last=Okafor&role=student")
                ->status,
            303);
  EXPECT_EQ(Notice(), "Added Zoë Okafor.");
  std::string zoe = MemberId("Zoë");
  ASSERT_FALSE(zoe.empty());
  EXPECT_EQ(Change(browser_, "/class/AB3CD/roster/add", "first=&last=Nobody")->status, 400);

  ASSERT_EQ(
      Change(browser_, "/class/AB3CD/roster/rename", "member=" + zoe + "&first=Zoe&last=Okafor-Lee")
          ->status,
      303);
  EXPECT_EQ(Notice(), "Renamed Zoë Okafor to Zoe Okafor-Lee.");
  EXPECT_EQ(MemberId("Zoe"), zoe) << "the same member, so the same journal";

  // The uuid is fetched while the member still exists, because it is needed again after the
  // removal.
  std::string uuid = Progress(zoe)["data"]["uuid"];
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PostForm("/api/taggedOrganism", TagFields(uuid, kNewYear2024 + i))->status, 200);
  }
  // A report by someone else shows that the removal is selective: 3 + 1 = 4 before it, 1 after.
  ASSERT_EQ(PostForm("/api/taggedOrganism", TagFields(Uuid("Noa"), kNewYear2024))->status, 200);
  // Without confirm the answer is a 200 page with the question, not the 303 of a change carried
  // out.
  httplib::Result ask = Change(browser_, "/class/AB3CD/roster/remove", "member=" + zoe);
  ASSERT_EQ(ask->status, 200);
  EXPECT_NE(ask->body.find("Their 3 reports will be deleted with them"), std::string::npos);
  EXPECT_EQ(server_->ReportCount(), 4) << "asking removes nothing";

  ASSERT_EQ(
      Change(browser_, "/class/AB3CD/roster/remove", "member=" + zoe + "&confirm=yes")->status,
      303);
  EXPECT_EQ(Notice(), "Removed Zoe Okafor-Lee and their 3 reports.");
  EXPECT_EQ(server_->ReportCount(), 1);
  // The removal notice also contains this name, so the check holds only because Notice has already
  // loaded the page that showed it.
  EXPECT_EQ(Roster().find("Okafor"), std::string::npos);
  // Their device's later reports are refused: the uuid names no one any more.
  EXPECT_EQ(PostForm("/api/taggedOrganism", TagFields(uuid, kNewYear2024 + 9))->status, 404);
  // A member of another class cannot be touched through this one.
  std::string ivy =
      Json(PostForm("/quick_class", {{"quick_code", "OTHER"}}))["students"][0]["id"].dump();
  // The request carries the confirmation, so the 404 comes from the member not being in this class
  // and not from a missing answer.
  EXPECT_EQ(
      Change(browser_, "/class/AB3CD/roster/remove", "member=" + ivy + "&confirm=yes")->status,
      404);
}

TEST_F(RosterTest, AClassListImportsOnceWhateverTheSpreadsheetWrote) {
  struct Case {
    const char* what;
    std::string csv;
  };
  // All three describe the same two people. The comma in "García, Jr." needs quotes where commas
  // separate the cells but not where semicolons do. In the last case the full name must also be
  // split into first and last.
  const Case cases[] = {
      {"commas, a byte-order mark, CR LF",
       "\xEF\xBB\xBF"
       "First name,Last name\r\nAyşe,Yılmaz\r\nJosé,\"García, Jr.\"\r\n"},
      {"semicolons, as European spreadsheets write", "Prénom;Nom\nAyşe;Yılmaz\nJosé;García, Jr.\n"},
      {"one name column, blank rows", "Name\n\nAyşe Yılmaz\n\"José García, Jr.\"\n\n"},
  };
  for (const Case& c : cases) {
    std::optional<std::vector<std::pair<server::MemberRole, server::NewMember>>> members;
    std::string error;
    members = server::ReadClassList(c.csv, &error);
    ASSERT_TRUE(members) << c.what << ": " << error;
    ASSERT_EQ(members->size(), 2u) << c.what;
    EXPECT_EQ((*members)[0].second.firstName, "Ayşe") << c.what;
    EXPECT_EQ((*members)[0].second.lastName, "Yılmaz") << c.what;
    EXPECT_EQ((*members)[1].second.lastName, "García, Jr.") << c.what;
  }
  // In order: no column that names anyone, a quote left open, bytes that cannot occur in UTF-8,
  // and a heading with no rows below it.
  for (const char* bad : {"Colour,Size\nred,big\n", "First name\n\"Unclosed\n",
                          "First name,Last name\n\xff\xfe\n", "Name\n"}) {
    std::string error;
    EXPECT_FALSE(server::ReadClassList(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }

  // The guard travels as a form field beside the file. The order matters further down, where the
  // file is replaced by its index.
  httplib::MultipartFormDataItems upload{
      {"guard", browser_.guard, "", ""},
      {"csv", "Name,Role\nAyşe Yılmaz,student\nMr Okafor,teacher\n", "class.csv", "text/csv"}};
  httplib::Result imported = Client().Post("/class/AB3CD/roster/import", browser_.headers, upload);
  ASSERT_EQ(imported->status, 303);
  EXPECT_EQ(Notice(), "Imported 2 members.");
  // Sending the same file again must add no one.
  imported = Client().Post("/class/AB3CD/roster/import", browser_.headers, upload);
  EXPECT_EQ(Notice(), "Imported 0 members (2 already on the roster).");
  nlohmann::json roster = Json(PostForm("/quick_class", {{"quick_code", "AB3CD"}}));
  // The file held one student and one teacher, so each list has grown by one despite the two
  // imports.
  EXPECT_EQ(roster["students"].size(), 4u);
  EXPECT_EQ(roster["teachers"][1]["first_name"], "Mr");
  upload[1].content = "Colour\nred\n";
  EXPECT_EQ(Client().Post("/class/AB3CD/roster/import", browser_.headers, upload)->status, 400);
}

TEST_F(RosterTest, TheJournalExportsAsCsvThatSpreadsheetsReadSafely) {
  std::string uuid = Uuid("Élodie");
  Fields tag = TagFields(uuid, kNewYear2024, "Sea \"Star\"");
  // The index relies on the order in which TagFields lists its fields.
  tag[3].second = "=HYPERLINK(\"http://example.invalid\")";  // the dive id, as a device sent it
  ASSERT_EQ(PostForm("/api/taggedOrganism", tag)->status, 200);
  httplib::Result csv = Client().Get("/class/AB3CD/journal.csv", browser_.headers);
  ASSERT_EQ(csv->status, 200);
  EXPECT_EQ(csv->get_header_value("Content-Type"), "text/csv; charset=utf-8");
  EXPECT_EQ(csv->get_header_value("Content-Disposition"),
            "attachment; filename=\"AB3CD-journal.csv\"");
  // The mark at the front tells spreadsheets that the text is UTF-8. The dive id gets an
  // apostrophe before its equals sign, its inner quotes are doubled and the cell is quoted. The
  // position is quoted for its commas.
  EXPECT_EQ(csv->body,
            "\xEF\xBB\xBF"
            "Student,Activity,Session,Time (UTC),What,Position,Arrived late\r\n"
            "Élodie Ábrego,Tag,\"'=HYPERLINK(\"\"http://example.invalid\"\")\","
            "2024-01-01T00:00:00Z,\"Tagged Sea \"\"Star\"\", Primary Consumer\","
            "\"(1.0, 2.0, 3.0)\",no\r\n")
      << "a cell that starts like a formula is not one";
  std::string error;
  // The class code is given in small letters and still has to find the same class and give the
  // same bytes as the page.
  std::optional<std::string> same = server_->ExportJournal("ab3cd", &error);
  ASSERT_TRUE(same) << error;
  EXPECT_EQ(*same, csv->body);
  // A leading minus can also start a formula, so even a plain negative number gets the apostrophe.
  EXPECT_EQ(server::CsvField("-1"), "'-1");
  EXPECT_EQ(server::CsvField("plain"), "plain");
}

}  // namespace
}  // namespace server_test

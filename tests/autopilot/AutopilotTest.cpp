// The autopilot and its transcript in-process: the real menu scene, the classroom services on
// 127.0.0.1, and what the student would have read.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "autopilot/Autopilot.h"
#include "autopilot/Transcript.h"
#include "platform/core/Application.h"
#include "platform/core/Config.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "server/ClassroomServer.h"

using namespace platform;

namespace {

// Simulated seconds passed to each Tick. Tests count frames rather than wait, so Frames(30) is
// half a second of game time however fast the machine runs.
constexpr float kFrame = 1.0f / 60;

// Compares whole lines, unlike IndexOf, so a test can require that one exact line was written a
// given number of times.
size_t Count(const std::vector<std::string>& lines, const std::string& wanted) {
  size_t n = 0;
  for (const auto& l : lines) n += l == wanted;
  return n;
}

// Finds the first line containing the fragment. A miss returns lines.size(), one past the end, so
// callers compare with the size before they trust or index with the result.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& fragment) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(fragment) != std::string::npos) return i;
  return lines.size();
}

// Runs the transcript as an engine system with no autopilot and no services. TearDown takes it out
// of the engine before the members are destroyed.
class TranscriptTest : public ::testing::Test {
 protected:
  void SetUp() override { engine.AddSystem(&transcript); }
  void TearDown() override { engine.RemoveSystem(&transcript); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(kFrame);
  }
  // Returns the component so a test can change its words later. The object's name matters: the
  // transcript prints it before the colon.
  static Text& AddText(const std::string& name, const std::string& text,
                       SceneObject* parent = nullptr) {
    auto& t = SceneObject::Create(name, parent).AddComponent<Text>();
    t.text = text;
    return t;
  }
  Engine engine;
  Transcript transcript{nullptr};
};

// Checks how raw text becomes a line. Known markup such as size and i tags is dropped and a
// newline becomes a bar, so the card's leading newline gives "Content: |Trophic Level:|Producer".
// A lone "<" or an unknown tag like <x> is kept as the student sees it.
TEST_F(TranscriptTest, EachChangedTextOnceAsTheStudentReadsIt) {
  // Two entries made from one template share an object path.
  SceneObject& list = SceneObject::Create("Scroller");
  // Both entries must get a line of their own, so a transcript that told texts apart by path alone
  // would lose CANCEL or take it for a change of TRY AGAIN.
  AddText("Entry(Clone)", "TRY AGAIN", &list);
  AddText("Entry(Clone)", "CANCEL", &list);
  AddText("LogOut", "<size=9>LOGOUT</size>");
  Text& card = AddText("Content", "\nTrophic Level:\n<i>Producer</i>");
  Frames(30);
  // Only this text changes, so the second half second must add one line and repeat none of the
  // other three texts.
  card.text = "a < b, <x> stays";
  Frames(30);
  EXPECT_EQ(
      transcript.lines(),
      (std::vector<std::string>{"Entry(Clone): TRY AGAIN", "Entry(Clone): CANCEL", "LogOut: LOGOUT",
                                "Content: |Trophic Level:|Producer", "Content: a < b, <x> stays"}));
}

// The transcript keeps the texts it found until the scenes change shape; whatever a student
// would see change must still be written, at the scan after it happens.
TEST_F(TranscriptTest, TextsAreSeenAsTheyAppearHowEverTheyComeIntoView) {
  // Canvas, groups and text sit on one small tree, and the steps below change one cause of
  // visibility after another.
  SceneObject& panel = SceneObject::Create("Panel");
  Canvas& canvas = panel.AddComponent<Canvas>();
  CanvasGroup& fade = panel.AddComponent<CanvasGroup>();
  // Hidden before the first frame, so the first step can expect silence.
  fade.alpha = 0;
  Text& title = AddText("Title", "Tag the reef!", &panel);
  // Steps run in order on the same objects, and each starts from the state the last one left. The
  // said column holds just the lines that step adds. A text that was hidden and comes back is
  // written again even if its words are the same.
  const struct {
    const char* change;
    std::function<void()> apply;
    std::vector<std::string> said;
  } steps[] = {
      {"faded out", [] {}, {}},
      {"faded in", [&] { fade.alpha = 1; }, {"Title: Tag the reef!"}},
      {"its words changed", [&] { title.text = "Time is up"; }, {"Title: Time is up"}},
      {"the canvas off, words changed",
       [&] {
         // Words changed while the canvas is off stay unwritten. They must appear in the next
         // step, when it comes back on, and not be lost.
         canvas.SetEnabled(false);
         title.text = "Well done";
       },
       {}},
      {"the canvas on", [&] { canvas.SetEnabled(true); }, {"Title: Well done"}},
      {"a group added that hides it", [&] { panel.AddComponent<CanvasGroup>().alpha = 0; }, {}},
      {"the hiding group off",
       [&] { panel.GetComponents<CanvasGroup>()[1]->SetEnabled(false); },
       {"Title: Well done"}},
      // The same words in the same place: the student sees nothing new.
      {"replaced by a text of that name",
       [&] {
         // Destroys the old text at once, so the title reference is dead from here on. That is why
         // the last step looks the text up by name.
         SceneObject::DestroyImmediate(title.gameObject());
         AddText("Title", "Well done", &panel);
       },
       {}},
      {"the new text's words changed",
       [] { SceneObject::Find("Title")->GetComponent<Text>()->text = "Again?"; },
       {"Title: Again?"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    // Remembers where this step's lines begin, so the comparison covers only what was added and
    // not the lines of earlier steps.
    const size_t before = transcript.lines().size();
    step.apply();
    Frames(3);
    EXPECT_EQ(
        std::vector<std::string>(transcript.lines().begin() + before, transcript.lines().end()),
        step.said);
  }
}

TEST_F(TranscriptTest, FailuresAreNamedAfterTheServiceThatFailed) {
  auto owned = std::make_unique<FakeTransport>();
  // Taken before the pointer is moved away. The fake is then owned by the reporting transport, so
  // this reference holds only until Http::Shutdown.
  FakeTransport& fake = *owned;
  std::vector<std::string> said;
  Http::SetTransport(std::make_unique<ReportingTransport>(
      std::move(owned), [&](const std::string& line) { said.push_back(line); }));
  // Both addresses share one host and port, so accounts and dashboard can be told apart only by
  // path. The expected lines also show the /api prefix dropped.
  for (const char* url : {"http://127.0.0.1:9/quick_class", "http://127.0.0.1:9/api/vrEndDive"}) {
    auto request = WebRequest::Post(url, {});
    Http::Transport().Start(request);
  }
  // Requests are numbered in the order they were started. The first gets an answer with an error
  // status and the second gets no answer at all, which gives the two forms of failure line.
  fake.Respond(0, 500);
  fake.FailNetwork(1, "no route");
  Http::Transport().DeliverFinished();
  EXPECT_EQ(said, (std::vector<std::string>{"accounts  <- POST /quick_class",
                                            "dashboard <- POST /vrEndDive",
                                            "accounts  !! /quick_class failed: status 500",
                                            "dashboard !! /vrEndDive failed: no route"}));
  Http::Shutdown();
}

TEST_F(TranscriptTest, SignInCodesAndTokensNeverReachTheTranscript) {
  // The requests below go to these two hosts. Config is shared by the whole process, so the test
  // resets it at the end.
  Config::Set("google.apisBase", "https://google.reef.test");
  Config::Set("google.classroomBase", "https://classroom.reef.test");
  auto owned = std::make_unique<FakeTransport>();
  FakeTransport& fake = *owned;
  // Request lines go into the same transcript as screen texts, so one comparison covers both and
  // their order.
  Http::SetTransport(std::make_unique<ReportingTransport>(
      std::move(owned), [this](const std::string& line) { transcript.Say(line); }));
  // The code travels in the body here. The expected line has the path alone, whereas a class
  // sign-in line does show its quick_code.
  Http::Transport().Start(WebRequest::PostRaw(
      "https://google.reef.test/oauth2/v4/token",
      "code=4%2F0AbSecret&client_id=id&redirect_uri=r&grant_type=authorization_code",
      "application/x-www-form-urlencoded"));
  // Here the secret is in the query string, which must be cut from the logged path. This request
  // is never answered, so it leaves just its first line.
  Http::Transport().Start(
      WebRequest::Get("https://classroom.reef.test/v1/courses?pageToken=SecretPage"));
  fake.Respond(0, 400);
  // A code pasted into a code field is shown as stars.
  SceneObject& field = SceneObject::Create("GoogleCodeInput");
  auto& input = field.AddComponent<InputField>();
  // The content type is set before the text, so the field already masks when the code arrives. The
  // eleven characters of 4/0AbSecret come out as eleven stars.
  input.contentType = InputField::ContentType::Password;
  input.textComponent = &AddText("Text", "", &field);
  input.SetText("4/0AbSecret");
  Http::Transport().DeliverFinished();
  Frames(6);

  EXPECT_EQ(transcript.lines(), (std::vector<std::string>{
                                    "google    <- POST /oauth2/v4/token",
                                    "google    <- GET /v1/courses",
                                    "google    !! /oauth2/v4/token failed: status 400",
                                    "Text: ***********",
                                }));
  Http::Shutdown();
  Config::Reset();
}

// The demo class on real services, and the autopilot at the controls of the real menu.
class AutopilotTest : public ::testing::Test {
 protected:
  // The services start before the addresses are set, because the URLs are asked of the running
  // server. The seed file is read here too, so a derived fixture must choose its own before
  // calling this.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("reefscope-autopilot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    server::ServerOptions o;
    o.databasePath = (dir / "classroom.db").string();
    o.seedFile = seedFile;
    services = std::make_unique<server::ClassroomServer>(o);
    std::string error;
    ASSERT_TRUE(services->Start(&error)) << error;
    // Keeps preferences in memory, so a run neither reads nor changes those stored on the machine.
    Prefs::UseMemory();
    Application::Reset();
    Config::Set("accounts.productionAddress", services->AccountsUrl());
    Config::Set("dashboard.productionBase", services->DashboardUrl());
    Http::SetTransport(std::make_unique<ReportingTransport>(
        std::make_unique<CurlTransport>(), [this](const std::string& l) { transcript.Say(l); }));
  }
  // Takes things down from the user inwards: the engine with its scene, then the transport, then
  // the services it talked to, and last the folder holding their database.
  void TearDown() override {
    engine.reset();
    Http::Shutdown();
    Application::Reset();
    Config::Reset();
    EncryptedPrefs::ClearKey();
    services->Stop();
    std::filesystem::remove_all(dir);
  }
  // Steps frames until some line contains `fragment`; false after ten seconds of wall clock.
  bool RunUntilSaid(const std::string& fragment) {
    // Wall clock, not game time, because the replies come from real services over a real socket.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (IndexOf(transcript.lines(), fragment) == transcript.lines().size()) {
      // The loop condition is checked first, so a fragment written in the very frame the autopilot
      // finishes still counts as said.
      if (std::chrono::steady_clock::now() > end || pilot->finished()) return false;
      engine->Tick(kFrame);
      // Frames run at full speed until a request is pending. Then each one waits a millisecond, so
      // the reply gets real time to arrive before many simulated seconds have gone by.
      if (Http::Transport().InFlight() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Starts the autopilot on the menu, to sign `code` in and pick `player`.
  void Start(const std::string& code, const std::string& player) {
    // The autopilot writes its own "autopilot:" lines to this transcript, so its actions and what
    // the screen shows can be compared in order.
    pilot =
        std::make_unique<Autopilot>(Autopilot::Plan{AutoplayMode::Play, code, player}, transcript);
    engine->AddSystem(&transcript);
    engine->AddSystem(pilot.get());
    SceneManager::LoadScene("MainMenu");
    // One frame brings the menu up, so a test can look for its objects as soon as Start returns.
    engine->Tick(kFrame);
  }
  void Stop() {
    engine->RemoveSystem(pilot.get());
    engine->RemoveSystem(&transcript);
  }

  std::string seedFile = std::string(REEFSCOPE_SOURCE_DIR) + "/content/classroom/demo.json";
  std::filesystem::path dir;
  std::unique_ptr<server::ClassroomServer> services;
  Transcript transcript{nullptr};
  // Held by pointer so that TearDown can destroy the engine while the transport and services still
  // exist.
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::unique_ptr<Autopilot> pilot;
};

TEST_F(AutopilotTest, ClearsTheCodeBoxBeforeTypingTheCode) {
  Start("REEF5", "liam o'connor");
  // The box still holds what a student typed before.
  SceneObject* box = SceneObject::FindIncludingInactive("ClassCodeInput");
  ASSERT_NE(box, nullptr);
  // Leftover text that would spoil the code if the autopilot merely typed after it.
  box->GetComponent<InputField>()->SetText("OLD12");

  ASSERT_TRUE(RunUntilSaid("autopilot: picks"));
  const auto& lines = transcript.lines();
  const size_t cleared = IndexOf(lines, "autopilot: clears the code box, which shows OLD12");
  const size_t typed = IndexOf(lines, "autopilot: types the class code REEF5");
  // Proves the line exists before the order is checked, since a miss would give an index equal to
  // the size.
  ASSERT_LT(cleared, lines.size());
  EXPECT_LT(cleared, typed);
  EXPECT_EQ(Count(lines, "accounts  <- POST /quick_class (quick_code=reef5)"), 1u);
  EXPECT_EQ(lines[IndexOf(lines, "autopilot: picks")], "autopilot: picks LIAM O'CONNOR");
  Stop();
}

// A class of forty on the services: the list takes pages, which the autopilot turns.
class AutopilotWholeClassTest : public AutopilotTest {
 protected:
  void SetUp() override {
    seedFile = (std::filesystem::temp_directory_path() /
                ("reefscope-class-of-forty-" + std::to_string(::getpid()) + ".json"))
                   .string();
    // Names run from Reef101 to Reef140. With three digits each, alphabetical and numerical order
    // agree, so Reef140 is the last student either way.
    nlohmann::json students = nlohmann::json::array();
    for (int i = 1; i <= 40; ++i)
      students.push_back({{"first_name", "Kai"}, {"last_name", "Reef" + std::to_string(100 + i)}});
    nlohmann::json teachers = {{{"first_name", "Zia"}, {"last_name", "Zuma"}}};
    const nlohmann::json seed = {{"classes",
                                  {{{"code", "BIG40"},
                                    {"title", "Whole Class"},
                                    {"course_id", "big40"},
                                    {"region", "INDO-PACIFIC"},
                                    {"teachers", teachers},
                                    {"students", students}}}}};
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the base SetUp starts the server that reads it.
    std::ofstream(seedFile) << seed.dump();
    AutopilotTest::SetUp();
  }
  void TearDown() override {
    // The services stop first, and only then is their seed file removed.
    AutopilotTest::TearDown();
    std::filesystem::remove(seedFile);
  }
};

TEST_F(AutopilotWholeClassTest, TurnsThePagesOfTheListToPickAStudentOnTheLast) {
  Start("BIG40", "kai reef140");
  ASSERT_TRUE(RunUntilSaid("SCIENTIST: Kai Reef140")) << pilot->failure();
  const auto& lines = transcript.lines();
  // With the teacher the list has 41 names on three pages, and the last page must be shown once,
  // before the pick.
  EXPECT_EQ(Count(lines, "PageLabel: 3 / 3"), 1u) << "the third page was shown";
  EXPECT_LT(IndexOf(lines, "PageLabel: 3 / 3"), IndexOf(lines, "autopilot: picks KAI REEF140"));
  Stop();
}

TEST_F(AutopilotWholeClassTest, ANameOnNoPageIsRefusedListingEveryPage) {
  Start("BIG40", "kai reef999");
  // RunUntilSaid would return false once the autopilot finishes, but here finishing is the awaited
  // result, so the test steps frames itself.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!pilot->finished() && std::chrono::steady_clock::now() < end) {
    engine->Tick(kFrame);
    if (Http::Transport().InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(pilot->finished());
  EXPECT_FALSE(pilot->succeeded());
  const std::string& why = pilot->failure();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // check after it finds the end of the list, which shows that the names go from the first page to
  // the last.
  EXPECT_EQ(why.rfind("there is no \"kai reef999\" in the class; the list shows KAI REEF101, ", 0),
            0u)
      << why;
  EXPECT_NE(why.find("KAI REEF140, ZIA ZUMA"), std::string::npos) << why;
  Stop();
}

}  // namespace

#include "platform/storage/RecordJournal.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "support/Files.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

std::vector<std::string> Texts(const RecordJournal::Opened& opened) {
  std::vector<std::string> texts;
  for (const auto& record : opened.open) texts.push_back(record.text);
  return texts;
}

class RecordJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "journal-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    ASSERT_TRUE(Prefs::UseFile(folder_ / "prefs.json"));
  }
  void TearDown() override {
    Prefs::UseMemory();
    fs::remove_all(folder_);
  }
  fs::path File() const { return folder_ / "awaiting.log"; }

  fs::path folder_;
};

// A run that dies leaves its open records behind; the next run gets them back, each once, and
// starts a journal of its own holding only those.
TEST_F(RecordJournalTest, RecordsLeftOpenComeBackInTheNextRun) {
  {
    RecordJournal run("awaiting.log");
    EXPECT_TRUE(run.Open().open.empty());
    const uint64_t a = run.Add("{\"a\":1}");
    const uint64_t b = run.Add("{\"b\":2}");
    run.Add("{\"c\":\n3}");
    run.Done(b);
    EXPECT_EQ(*run.Text(a), "{\"a\":1}");
    EXPECT_EQ(run.Text(b), nullptr);
    EXPECT_EQ(run.OpenCount(), 2u);
  }
  RecordJournal next("awaiting.log");
  const auto opened = next.Open();
  EXPECT_EQ(Texts(opened), (std::vector<std::string>{"{\"a\":1}", "{\"c\": 3}"}));
  EXPECT_TRUE(opened.damaged.empty());
  ASSERT_TRUE(Prefs::Sync());
  EXPECT_EQ(ReadFile(File()), "A 1 {\"a\":1}\nA 3 {\"c\": 3}\n");
  // New records never take the number of an old one.
  EXPECT_EQ(next.Add("{\"d\":4}"), 4u);
}

// Inside a frame what is added and closed waits for the frame's end and leaves in one write.
struct Reporter : Component {
  RecordJournal* journal = nullptr;
  std::string fileDuringFrame;
  fs::path file;
  void Update() override {
    const uint64_t a = journal->Add("one");
    const uint64_t b = journal->Add("two");
    journal->Done(a);
    journal->Done(b);
    fileDuringFrame = ReadFile(file);
    SetEnabled(false);
  }
};

TEST_F(RecordJournalTest, AFramesRecordsLeaveTogetherAtItsEnd) {
  RecordJournal journal("awaiting.log");
  journal.Open();
  ASSERT_TRUE(Prefs::Sync());  // the fresh journal has taken its name
  Engine engine;
  auto& reporter = SceneObject::Create("Diver").AddComponent<Reporter>();
  reporter.journal = &journal;
  reporter.file = File();
  engine.Tick(1 / 60.f);
  EXPECT_EQ(reporter.fileDuringFrame, "");
  EXPECT_EQ(ReadFile(File()), "A 1 one\nA 2 two\nD 1\nD 2\n");
}

// A record whose outcome went into the preferences is closed only once that is on disk, so a
// power cut can never lose it from both.
TEST_F(RecordJournalTest, ClosingWaitsForThePreferencesToBeOnDisk) {
  RecordJournal journal("awaiting.log");
  journal.Open();
  Engine engine;
  const uint64_t id = journal.Add("entry");
  Prefs::AppendString("failedPosts", "entry", ",");
  journal.DoneWhenPrefsDurable(id);
  EXPECT_EQ(journal.OpenCount(), 1u);
  ASSERT_TRUE(Prefs::Sync());
  EXPECT_EQ(journal.OpenCount(), 0u);
  EXPECT_EQ(ReadFile(File()), "A 1 entry\nD 1\n");
}

TEST_F(RecordJournalTest, DamagedLinesAreSetAsideAndTheRestKept) {
  WriteFile(File(), "A 1 first\nnot a record\nA x bad id\nD 1\nA 2 second\n\nA 3 cut");
  RecordJournal journal("awaiting.log");
  LogCapture log;
  const auto opened = journal.Open();
  EXPECT_EQ(Texts(opened), std::vector<std::string>{"second"});
  EXPECT_EQ(opened.damaged, (std::vector<std::string>{"not a record", "A x bad id", "A 3 cut"}));
  EXPECT_TRUE(log.Contains("A x bad id"));
}

// A run killed while its journal was being started afresh leaves both files; read together they
// lose nothing and give nothing twice.
TEST_F(RecordJournalTest, ARewriteCutShortLosesNothing) {
  WriteFile(File(), "A 1 one\nA 2 two\nD 1\nA 3 three\n");
  WriteFile(File().string() + ".new", "A 2 two\nA 3 three\nD 3\nA 4 four\n");
  RecordJournal journal("awaiting.log");
  EXPECT_EQ(Texts(journal.Open()), (std::vector<std::string>{"two", "four"}));
  ASSERT_TRUE(Prefs::Sync());
  EXPECT_FALSE(fs::exists(File().string() + ".new"));
}

TEST_F(RecordJournalTest, FilesKeptAsideAreReadOnceThenMarkedRecovered) {
  WriteFile(File(), "A 1 one\n");
  WriteFile(File().string() + ".corrupt-5", "A 1 old\nA 2 one\nD 9\n");
  {
    RecordJournal journal("awaiting.log");
    EXPECT_EQ(Texts(journal.Open()), (std::vector<std::string>{"one", "old"}));
    ASSERT_TRUE(Prefs::Sync());
  }
  EXPECT_TRUE(fs::exists(File().string() + ".corrupt-5.recovered"));
  RecordJournal next("awaiting.log");
  EXPECT_EQ(Texts(next.Open()), (std::vector<std::string>{"one", "old"}));
}

TEST_F(RecordJournalTest, AJournalThatKeepsGrowingIsStartedAfreshWithWhatIsOpen) {
  RecordJournal journal("awaiting.log");
  journal.Open();
  const uint64_t kept = journal.Add("kept");
  const std::string entry(400, 'x');
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < 100; ++i) journal.Done(journal.Add(entry));
    ASSERT_TRUE(Prefs::Sync());
  }
  EXPECT_LT(fs::file_size(File()), 128u * 1024);  // 800 KiB were written into it
  EXPECT_EQ(*journal.Text(kept), "kept");
  RecordJournal next("awaiting.log");
  EXPECT_EQ(Texts(next.Open()), std::vector<std::string>{"kept"});
}

TEST(RecordJournalMemory, InMemoryTheRecordsLastUntilTheStoreIsReplaced) {
  Prefs::UseMemory();
  {
    RecordJournal run("awaiting.log");
    run.Open();
    run.Add("open");
    run.Done(run.Add("done"));
  }
  {
    RecordJournal next("awaiting.log");
    EXPECT_EQ(Texts(next.Open()), std::vector<std::string>{"open"});
  }
  Prefs::UseMemory();
  RecordJournal fresh("awaiting.log");
  EXPECT_TRUE(fresh.Open().open.empty());
}

}  // namespace
}  // namespace platform

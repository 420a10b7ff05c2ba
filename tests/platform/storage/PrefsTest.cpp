/*
 * Exercises a typed preference store held either in memory or in a JSON snapshot with a log of
 * changes beside it. Changes reach the log at once outside a frame, and together at the end of one
 * inside it. A log that has grown too large is set aside as .log.1 and folded into a new snapshot;
 * opening the store applies the snapshot, the log set aside and then the current log. A damaged
 * snapshot gives up what can be read and is kept aside under another name. The store is static, so
 * tests that use values first choose memory or a file.
 */
#include "platform/storage/Prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/Files.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

// Gives each test a folder of its own, and two views of the files in it: the snapshot alone, or
// everything the next run would read.
class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
    // the finished name is copied to folder_ afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / "prefs.json";
  }
  void TearDown() override {
    // The store leaves the file before its folder is removed. The clock is released here because
    // some tests fix it, and a failed ASSERT would skip a release at their end.
    Prefs::UseMemory();
    Clock::Unfix();
    fs::remove_all(folder_);
  }
  // The snapshot file alone, as it is now.
  Json OnDisk() const {
    // A snapshot that does not parse comes back as a null Json, which equals none of the objects
    // the tests expect.
    const auto doc = ParseJson(ReadFile(file_));
    return doc ? *doc : Json();
  }
  // Every value another run of the game would read from the files as they are now: a copy of
  // them is opened elsewhere (nothing is flushed first), then this run's files are used again.
  Json NextRunReads() const {
    // The copy lives in a subfolder, so its files keep the names the store looks for without
    // touching the originals. A leftover from an earlier call is cleared first.
    const fs::path other = folder_ / "next-run";
    fs::remove_all(other);
    fs::create_directories(other);
    // The snapshot, the current log and the log set aside. Any of them may be absent, for instance
    // before the first snapshot is written, so only files that exist are copied.
    for (const char* suffix : {"", ".log", ".log.1"}) {
      const fs::path from = file_.string() + suffix;
      if (fs::is_regular_file(from))
        fs::copy_file(from, other / ("prefs.json" + std::string(suffix)));
    }
    Json values = Json::object();
    {
      LogCapture quiet;
      // Opening folds logs into the snapshot, so it is done on the copy, before the originals are
      // opened again.
      Prefs::UseFile(other / "prefs.json");
      for (const std::string& name : Prefs::Names()) {
        // The type is found by probing, since a getter of the wrong type returns its default. Two
        // defaults are needed for whole numbers: a stored -7 looks missing against -7 but not
        // against -8, while a value of another type gives back both.
        if (Prefs::GetString(name, "\x01") != "\x01")
          values[name] = Prefs::GetString(name);
        else if (Prefs::GetInt(name, -7) != -7 || Prefs::GetInt(name, -8) != -8)
          values[name] = Prefs::GetInt(name);
        else
          values[name] = Prefs::GetFloat(name);
      }
      // Must come before the copy is deleted, or the store would still point at it. It also reads
      // file_ afresh, so the test goes on with what was on disk.
      Prefs::UseFile(file_);
    }
    fs::remove_all(other);
    return values;
  }

  fs::path folder_;
  fs::path file_;
};

TEST(Prefs, EachValueKeepsItsType) {
  Prefs::UseMemory();
  Prefs::SetString("name", "Ana");
  Prefs::SetInt("count", 7);
  Prefs::SetFloat("volume", 0.25f);
  EXPECT_EQ(Prefs::GetString("name", "-"), "Ana");
  EXPECT_EQ(Prefs::GetInt("count", -1), 7);
  // 0.25 has an exact binary form, so plain equality will do.
  EXPECT_EQ(Prefs::GetFloat("volume", -1.0f), 0.25f);
  // Read as another type, a value is not there.
  EXPECT_EQ(Prefs::GetInt("name", -1), -1);
  EXPECT_EQ(Prefs::GetString("count", "-"), "-");
  // Not even a whole number is converted to a float: 7 read as a float gives the default.
  EXPECT_EQ(Prefs::GetFloat("count", -1.0f), -1.0f);
  EXPECT_EQ(Prefs::GetInt("volume", -1), -1);
  // A new value of another type replaces the old one.
  Prefs::SetInt("name", 3);
  EXPECT_EQ(Prefs::GetString("name", "-"), "-");
  EXPECT_EQ(Prefs::GetInt("name"), 3);
}

TEST(Prefs, DeletingAndAFreshMemoryStore) {
  Prefs::UseMemory();
  Prefs::SetString("a", "");
  Prefs::SetInt("b", 0);
  EXPECT_TRUE(Prefs::HasKey("a"));  // an empty text is still a value
  EXPECT_FALSE(Prefs::HasKey("c"));
  Prefs::DeleteKey("a");
  // Deleting a name that was never set is allowed and does nothing.
  Prefs::DeleteKey("c");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
  Prefs::SetInt("b", 1);
  // Choosing memory again starts an empty store, even when the store was in memory already.
  Prefs::UseMemory();
  EXPECT_FALSE(Prefs::HasKey("b"));
  // With no file behind the store there is nothing to write, and Save reports success.
  EXPECT_TRUE(Prefs::Save());
}

TEST(Prefs, RefusesValuesTheFileCouldNotHold) {
  Prefs::UseMemory();
  LogCapture log;
  Prefs::SetFloat("f", 1.0f);
  // JSON has no spelling for NaN or infinity, and the byte 0xff below never occurs in UTF-8. Each
  // refused value leaves the earlier one in place and logs one error, three in all.
  Prefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetFloat("f", std::numeric_limits<float>::infinity());
  Prefs::SetString("s", "ok");
  Prefs::SetString("s", "bad \xff byte");
  EXPECT_EQ(Prefs::GetFloat("f"), 1.0f);
  EXPECT_EQ(Prefs::GetString("s"), "ok");
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

TEST_F(PrefsFile, ValuesComeBackWithTheirTypesInTheNextRun) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  Prefs::SetString("text", "Ngāti \"Reef\" \\ \n");
  // Spelled as a subtraction because 2147483648 does not fit in an int, so negating it would not
  // give an int constant.
  Prefs::SetInt("low", -2147483647 - 1);
  Prefs::SetInt("high", 2147483647);
  Prefs::SetFloat("tenth", 0.1f);
  Prefs::SetFloat("whole", 2.0f);
  Prefs::SetFloat("negativeZero", -0.0f);

  // Switching to memory drops the loaded values, so what is read next has to come from the files.
  Prefs::UseMemory();
  ASSERT_TRUE(Prefs::UseFile(file_));
  EXPECT_EQ(Prefs::GetString("text"), "Ngāti \"Reef\" \\ \n");
  EXPECT_EQ(Prefs::GetInt("low"), -2147483647 - 1);
  EXPECT_EQ(Prefs::GetInt("high"), 2147483647);
  EXPECT_EQ(Prefs::GetFloat("tenth"), 0.1f);
  EXPECT_EQ(Prefs::GetFloat("whole", -1.0f), 2.0f);
  // 2.0 must be written so that it is still a float when read; as a bare 2 it would come back as a
  // whole number.
  EXPECT_EQ(Prefs::GetInt("whole", -1), -1);
  // -0.0 equals 0.0 in a comparison, so only the sign bit shows that the sign survived.
  EXPECT_TRUE(std::signbit(Prefs::GetFloat("negativeZero", 1.0f)));
}

// Changes made outside a frame are in the files the moment the call returns: what a run killed
// right after it leaves behind.
TEST_F(PrefsFile, EveryChangeOutsideAFrameReachesTheFilesAtOnce) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  Prefs::SetString("code", "ABCDE");
  EXPECT_EQ(NextRunReads(), Json::parse(R"({"code":"ABCDE"})"));
  Prefs::SetInt("score", 12);
  // The separator goes only between entries: the first append stores {"a":1} alone and the second
  // adds a comma and {"b":2}.
  Prefs::AppendString("failedPosts", "{\"a\":1}", ",");
  Prefs::AppendString("failedPosts", "{\"b\":2}", ",");
  EXPECT_EQ(NextRunReads(),
            Json::parse(R"({"code":"ABCDE","failedPosts":"{\"a\":1},{\"b\":2}","score":12})"));
  Prefs::DeleteKey("code");
  EXPECT_EQ(NextRunReads(), Json::parse(R"({"failedPosts":"{\"a\":1},{\"b\":2}","score":12})"));
  Prefs::DeleteAll();
  EXPECT_EQ(NextRunReads(), Json::object());
}

// A component that changes three preferences in one Update.
struct ThreeChanges : Component {
  // The write count as seen in LateUpdate, for comparing with the count taken before the frame.
  uint64_t writesDuringFrame = 0;
  void Update() override {
    Prefs::SetString("code", "ABCDE");
    Prefs::SetString("login_type", "code");
    Prefs::AppendString("failedPosts", "{}", ",");
  }
  // Runs after Update in the same frame, so a write made by any of the three changes would already
  // show in the count.
  void LateUpdate() override { writesDuringFrame = Prefs::Stats().writes; }
};

TEST_F(PrefsFile, TheChangesOfOneFrameLeaveInOneWriteAtItsEnd) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  Engine engine;
  auto& changes = SceneObject::Create("Menu").AddComponent<ThreeChanges>();
  // The counters run on across tests, so only the differences from this reading are checked.
  const PrefsStats before = Prefs::Stats();
  engine.Tick(1 / 60.f);
  EXPECT_EQ(changes.writesDuringFrame, before.writes);  // nothing written inside the frame
  EXPECT_EQ(Prefs::Stats().writes, before.writes + 1);
  EXPECT_EQ(Prefs::Stats().syncs, before.syncs + 1);
  // Once disabled, the component no longer makes its changes, so the next frame has nothing to
  // write.
  changes.SetEnabled(false);
  engine.Tick(1 / 60.f);  // a frame that changes nothing writes nothing
  EXPECT_EQ(Prefs::Stats().writes, before.writes + 1);
  EXPECT_EQ(NextRunReads(),
            Json::parse(R"({"code":"ABCDE","failedPosts":"{}","login_type":"code"})"));
}

TEST_F(PrefsFile, SettingTheSameValueAgainWritesNothing) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  Prefs::SetString("s", "x");
  Prefs::SetInt("i", 1);
  Prefs::SetFloat("f", 0.5f);
  // Read after the first round of changes, so that anything added by repeating them stands out.
  const uint64_t writes = Prefs::Stats().writes;
  Prefs::SetString("s", "x");
  Prefs::SetInt("i", 1);
  Prefs::SetFloat("f", 0.5f);
  Prefs::DeleteKey("absent");
  EXPECT_EQ(Prefs::Stats().writes, writes);
  // A real change still adds one write, which shows that the counter works and the equality above
  // was not empty.
  Prefs::SetFloat("f", 0.75f);
  EXPECT_EQ(Prefs::Stats().writes, writes + 1);
}

TEST_F(PrefsFile, CreatesTheMissingDataFolder) {
  // Two folder levels are missing, so creating only the last one would not be enough.
  const fs::path nested = folder_ / "data" / "reefscope" / "prefs.json";
  ASSERT_TRUE(Prefs::UseFile(nested));
  Prefs::SetInt("n", 1);
  ASSERT_TRUE(Prefs::Sync());
  // One small change goes to the log beside the snapshot, so the log is the file to look for.
  EXPECT_TRUE(fs::exists(nested.string() + ".log"));
}

// Appending to a long text costs the same as to a short one; the log grows instead, and once it
// outgrows the snapshot the disk worker writes a new snapshot that holds it all.
TEST_F(PrefsFile, AGrowingTextIsFoldedIntoANewSnapshotOffTheMainThread) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  const std::string entry(500, 'e');
  std::string expected;
  // 400 entries of 500 characters with 399 commas between them make 200,399 characters.
  for (int i = 0; i < 400; ++i) {
    Prefs::AppendString("failedPosts", entry, ",");
    expected += (i ? "," : "") + entry;
  }
  // The snapshot is written on another thread, so the files are examined only after Sync has
  // returned.
  ASSERT_TRUE(Prefs::Sync());
  EXPECT_GE(Prefs::Stats().compactions, 1u);
  EXPECT_FALSE(fs::exists(file_.string() + ".log.1"));
  // With its JSON wrapping an append takes about 550 bytes, so 400 lines would come to some
  // 220,000. A log that was never folded would exceed the limit of 204,800.
  EXPECT_LT(fs::file_size(file_.string() + ".log"), 200u * 1024);
  EXPECT_EQ(Prefs::GetStringLength("failedPosts"), expected.size());
  EXPECT_EQ(NextRunReads()["failedPosts"], expected);
}

// A run killed while the disk worker wrote a snapshot leaves the log it had set aside; read
// again over either snapshot, its appends count once.
TEST_F(PrefsFile, ALogReadOverTheSnapshotWrittenFromItAddsNothingTwice) {
  // "at" is the length of the text before the append. "a" goes in at 0, ",b" at 1 makes "a,b", and
  // the current log adds ",c" at 3.
  const std::string log = R"({"add":"failedPosts","at":0,"sep":",","s":"a"})"
                          "\n"
                          R"({"set":"code","s":"X"})"
                          "\n"
                          R"({"add":"failedPosts","at":1,"sep":",","s":"b"})"
                          "\n";
  // The two moments a kill can leave: the old snapshot still without the log's changes, or the new
  // one already holding them. Over "a,b" the appends at 0 and 1 must add nothing, while the one at
  // 3 still applies.
  for (const char* snapshot : {"{}", R"({"code":"X","failedPosts":"a,b"})"}) {
    SCOPED_TRACE(snapshot);
    WriteFile(file_, snapshot);
    WriteFile(file_.string() + ".log.1", log);
    WriteFile(file_.string() + ".log", R"({"add":"failedPosts","at":3,"sep":",","s":"c"})"
                                       "\n");
    ASSERT_TRUE(Prefs::UseFile(file_));
    EXPECT_EQ(Prefs::GetString("failedPosts"), "a,b,c");
    EXPECT_EQ(Prefs::GetString("code"), "X");
    // Read once, folded into the snapshot: the next run starts with no log.
    EXPECT_FALSE(fs::exists(file_.string() + ".log.1"));
    // Looks at the snapshot alone, to show that the changes moved into it and are not merely
    // replayed from a log.
    EXPECT_EQ(OnDisk(), Json::parse(R"({"code":"X","failedPosts":"a,b,c"})"));
  }
}

TEST_F(PrefsFile, LogLinesThatCannotBeReadAreLeftOutAlone) {
  WriteFile(file_, R"({"a":"1"})");
  WriteFile(file_.string() + ".log", R"({"set":"b","s":"2"})"
                                     "\nnot json at all\n"
                                     R"({"set":"c","i":3})"
                                     "\n"
                                     R"({"set":"d","s":"cut )");
  LogCapture log;
  // Returns true, unlike opening a damaged snapshot: unreadable log lines are only reported.
  EXPECT_TRUE(Prefs::UseFile(file_));
  EXPECT_EQ(NextRunReads(), Json::parse(R"({"a":"1","b":"2","c":3})"));
  EXPECT_TRUE(log.Contains("line 2 left out"));
  EXPECT_TRUE(log.Contains("line 4 left out"));
}

TEST_F(PrefsFile, AMemberThatCannotBeReadIsDroppedAloneAndTheFileKeptAside) {
  // The whole numbers lie one step outside the 32-bit range, and 1e300 is far above the largest
  // float. The nested object holds a brace inside a text, which must not be taken for the object's
  // end.
  const struct {
    const char* what;
    std::string member;
    const char* name;
  } cases[] = {
      {"a boolean", R"("flag":true)", "flag"},
      {"null", R"("gone":null)", "gone"},
      {"an object", R"("nested":{"x":[1,"}"]})", "nested"},
      {"a whole number too large", R"("n":2147483648)", "n"},
      {"a whole number too small", R"("n":-2147483649)", "n"},
      {"a decimal too large", R"("f":1e300)", "f"},
      {"a text that is not UTF-8", "\"failedPosts\":\"{\\\"url\\\":\\\"/x\xff\\\"}\"",
       "failedPosts"},
      {"a name that is not UTF-8", "\"bad\xfe name\":\"x\"", "bad"},
  };
  // The time becomes part of the name of the file kept aside, so it is fixed to make that name
  // predictable.
  Clock::Fix(638400000000000000LL);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an empty folder. A file kept aside by the previous case would already
    // hold the expected name.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The bad member stands between two good ones, so "score" is read only if reading goes on
    // after the drop.
    const std::string content =
        "{\n  \"code\": \"ABCDE\",\n  " + c.member + ",\n  \"score\": 3\n}\n";
    WriteFile(file_, content);
    LogCapture log;
    // False says that something was lost; the store is open all the same and holds the other
    // members.
    EXPECT_FALSE(Prefs::UseFile(file_));
    EXPECT_TRUE(log.Contains(std::string("dropped \"") + c.name));
    EXPECT_EQ(Prefs::GetString("code"), "ABCDE");
    EXPECT_EQ(Prefs::GetInt("score"), 3);
    // The file kept aside has the original bytes, the unreadable member included, while the
    // snapshot is rewritten without it.
    EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt-638400000000000000"), content);
    EXPECT_EQ(OnDisk(), Json::parse(R"({"code":"ABCDE","score":3})"));
  }
}

TEST_F(PrefsFile, ADamagedFileKeepsWhatCanBeReadAndIsKeptAside) {
  // Members completed before the damage are kept. In the cut-off case "code" and "score" survive,
  // and the unfinished "failedPosts" is dropped rather than kept in part.
  const struct {
    const char* what;
    const char* content;
    const char* kept;
  } cases[] = {
      {"not JSON", "this is not json", "{}"},
      {"empty", "", "{}"},
      {"not an object", R"(["code"])", "{}"},
      {"cut off in a member", R"({"code":"ABCDE","score":3,"failedPosts":"{\"url)",
       R"({"code":"ABCDE","score":3})"},
      {"text after the object", R"({"code":"ABCDE"} trailing)", R"({"code":"ABCDE"})"},
  };
  Clock::Fix(638400000000000000LL);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteFile(file_, c.content);
    LogCapture log;
    EXPECT_FALSE(Prefs::UseFile(file_));
    EXPECT_TRUE(log.Contains(file_.string()));
    EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt-638400000000000000"), c.content);
    EXPECT_EQ(NextRunReads(), Json::parse(c.kept));
  }
}

TEST_F(PrefsFile, FilesKeptAsideAreListedReadAndMarkedRecovered) {
  // Both damaged files are set aside at the same fixed time, so the second must get a further "-1"
  // to avoid overwriting the first.
  Clock::Fix(1);
  WriteFile(file_, "{\"failedPosts\":\"{\\\"url\\\":\\\"/a\xff\\\"}\",\"code\":\"ABCDE\"}");
  LogCapture log;
  EXPECT_FALSE(Prefs::UseFile(file_));
  WriteFile(file_, "second");
  EXPECT_FALSE(Prefs::UseFile(file_));
  const auto aside = Prefs::FilesKeptAside();
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_EQ(aside[0], folder_ / "prefs.json.corrupt-1");
  EXPECT_EQ(aside[1], folder_ / "prefs.json.corrupt-1-1");
  // The bad byte comes back as U+FFFD, so the text is not lost for one byte.
  const auto texts = Prefs::ReadTextsKeptAside(aside[0]);
  EXPECT_EQ(texts.at("failedPosts"), "{\"url\":\"/a\xef\xbf\xbd\"}");
  EXPECT_EQ(texts.at("code"), "ABCDE");
  // The second file held no JSON at all, so there are no texts to recover and the map is empty.
  EXPECT_TRUE(Prefs::ReadTextsKeptAside(aside[1]).empty());
  // Marking renames the file with ".recovered" added, which takes it off the list without deleting
  // it.
  EXPECT_TRUE(Prefs::MarkRecovered(aside[0]));
  EXPECT_EQ(Prefs::FilesKeptAside(), std::vector<fs::path>{aside[1]});
  EXPECT_TRUE(fs::exists(aside[0].string() + ".recovered"));
}

TEST_F(PrefsFile, AWriteCutOffBeforeTheRenameLeavesThePreviousFile) {
  WriteFile(file_, R"({"code":"ABCDE","score":3})");
  // What a run killed in the middle of a snapshot leaves behind.
  WriteFile(folder_ / "prefs.json.tmp", R"({"code":"FGH)");
  LogCapture log;
  // The half-written temporary file is never read as data, and opening the store removes it.
  ASSERT_TRUE(Prefs::UseFile(file_));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(Prefs::GetString("code"), "ABCDE");
  EXPECT_EQ(Prefs::GetInt("score"), 3);
  EXPECT_FALSE(fs::exists(folder_ / "prefs.json.tmp"));
}

TEST_F(PrefsFile, AFailedWriteKeepsTheChangeAndIsRetriedBySave) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  Prefs::SetString("code", "ABCDE");
  ASSERT_TRUE(Prefs::Sync());
  ASSERT_TRUE(Prefs::UseFile(file_));  // the next run: its log starts empty, not yet created
  // A folder in the log's place makes the next write fail.
  const fs::path blocker = folder_ / "prefs.json.log";
  // A folder cannot be opened as a log file, and with another folder inside it cannot be removed
  // by a plain delete either.
  fs::create_directories(blocker / "inside");
  {
    LogCapture log;
    Prefs::SetString("code", "FGHIJ");
    Prefs::SetInt("score", 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // said once, not for every change
    EXPECT_FALSE(Prefs::Save());
  }
  EXPECT_EQ(Prefs::GetString("code"), "FGHIJ");  // the run itself goes on with the new value
  fs::remove_all(blocker);
  // Save succeeds once the obstacle is gone, and both changes made in the meantime reach the disk,
  // not just the latest.
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(NextRunReads(), Json::parse(R"({"code":"FGHIJ","score":4})"));
}

TEST_F(PrefsFile, WhenDurableWaitsForTheDisk) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  Engine engine;
  int called = 0;
  Prefs::SetString("code", "ABCDE");
  // The callback is held until the change is on disk; here it has run by the time Sync returns.
  Prefs::WhenDurable([&] { ++called; });
  EXPECT_EQ(called, 0);  // never inside the call
  ASSERT_TRUE(Prefs::Sync());
  EXPECT_EQ(called, 1);
}

// Sets or removes an environment variable for the length of a scope and then puts back what was
// there, so tests do not affect one another.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before anything changes, because setenv or unsetenv may invalidate
    // the pointer getenv returned. A null pointer leaves old_ empty, meaning the variable was not
    // set.
    if (const char* old = std::getenv(name)) old_ = old;
    // No value removes the variable, while an empty text sets it to empty. The path test needs
    // both cases.
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again rather than left empty.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // The pointer is kept without copying the text, so the name must outlive this object; string
  // literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Prefs, DefaultPathFollowsTheUsersDataFolder) {
  // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all fall back to
  // .local/share under HOME.
  const struct {
    std::optional<std::string> xdg;
    const char* path;
  } cases[] = {
      {"/data/ana", "/data/ana/reefscope/prefs.json"},
      {std::nullopt, "/home/ana/.local/share/reefscope/prefs.json"},
      {"", "/home/ana/.local/share/reefscope/prefs.json"},
      {"relative/data", "/home/ana/.local/share/reefscope/prefs.json"},
  };
  ScopedEnv home("HOME", "/home/ana");
  for (const auto& c : cases) {
    // Destroyed at the end of each turn, so every case starts from the variable's original state.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(Prefs::DefaultPath(), fs::path(c.path)) << c.xdg.value_or("(unset)");
  }
}

}  // namespace
}  // namespace platform

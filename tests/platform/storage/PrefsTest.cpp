#include "platform/storage/Prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace platform {
namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / "prefs.json";
  }
  void TearDown() override {
    Prefs::UseMemory();
    Clock::Unfix();
    fs::remove_all(folder_);
  }
  // What the file on disk holds now, as another run of the game would read it.
  Json OnDisk() const {
    const auto doc = ParseJson(ReadFile(file_));
    return doc ? *doc : Json();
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
  EXPECT_EQ(Prefs::GetFloat("volume", -1.0f), 0.25f);
  // Read as another type, a value is not there.
  EXPECT_EQ(Prefs::GetInt("name", -1), -1);
  EXPECT_EQ(Prefs::GetString("count", "-"), "-");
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
  Prefs::DeleteKey("c");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(Prefs::HasKey("b"));
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("b"));
  Prefs::SetInt("b", 1);
  Prefs::UseMemory();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_TRUE(Prefs::Save());
}

TEST(Prefs, RefusesValuesTheFileCouldNotHold) {
  Prefs::UseMemory();
  LogCapture log;
  Prefs::SetFloat("f", 1.0f);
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
  Prefs::SetInt("low", -2147483647 - 1);
  Prefs::SetInt("high", 2147483647);
  Prefs::SetFloat("tenth", 0.1f);
  Prefs::SetFloat("whole", 2.0f);
  Prefs::SetFloat("negativeZero", -0.0f);

  Prefs::UseMemory();
  ASSERT_TRUE(Prefs::UseFile(file_));
  EXPECT_EQ(Prefs::GetString("text"), "Ngāti \"Reef\" \\ \n");
  EXPECT_EQ(Prefs::GetInt("low"), -2147483647 - 1);
  EXPECT_EQ(Prefs::GetInt("high"), 2147483647);
  EXPECT_EQ(Prefs::GetFloat("tenth"), 0.1f);
  EXPECT_EQ(Prefs::GetFloat("whole", -1.0f), 2.0f);
  EXPECT_EQ(Prefs::GetInt("whole", -1), -1);
  EXPECT_TRUE(std::signbit(Prefs::GetFloat("negativeZero", 1.0f)));
}

TEST_F(PrefsFile, EveryChangeReachesTheFileAtOnce) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  EXPECT_FALSE(fs::exists(file_));  // nothing changed yet, nothing written
  Prefs::SetString("code", "ABCDE");
  EXPECT_EQ(OnDisk(), Json::parse(R"({"code":"ABCDE"})"));
  Prefs::SetInt("score", 12);
  EXPECT_EQ(OnDisk()["score"], 12);
  Prefs::DeleteKey("code");
  EXPECT_EQ(OnDisk(), Json::parse(R"({"score":12})"));
  Prefs::DeleteAll();
  EXPECT_EQ(OnDisk(), Json::object());
  EXPECT_FALSE(fs::exists(folder_ / "prefs.json.tmp"));
}

TEST_F(PrefsFile, SettingTheSameValueAgainWritesNothing) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  Prefs::SetString("s", "x");
  Prefs::SetInt("i", 1);
  Prefs::SetFloat("f", 0.5f);
  fs::remove(file_);  // any write from here on would bring it back
  Prefs::SetString("s", "x");
  Prefs::SetInt("i", 1);
  Prefs::SetFloat("f", 0.5f);
  Prefs::DeleteKey("absent");
  EXPECT_FALSE(fs::exists(file_));
  Prefs::SetFloat("f", 0.75f);
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(PrefsFile, CreatesTheMissingDataFolder) {
  const fs::path nested = folder_ / "data" / "reefscope" / "prefs.json";
  ASSERT_TRUE(Prefs::UseFile(nested));
  Prefs::SetInt("n", 1);
  EXPECT_TRUE(fs::exists(nested));
}

TEST_F(PrefsFile, AnUnusableFileIsReportedKeptAsideAndTheStoreStartsEmpty) {
  const struct {
    const char* what;
    const char* content;
  } cases[] = {
      {"not JSON", "this is not json"},
      {"half written", R"({"code":"ABC)"},
      {"empty", ""},
      {"not an object", R"(["code"])"},
      {"a value of another kind", R"({"code":"ABCDE","flag":true})"},
      {"a whole number too large", R"({"n":2147483648})"},
      {"a decimal too large", R"({"f":1e300})"},
  };
  Clock::Fix(638400000000000000LL);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteFile(file_, c.content);
    LogCapture log;
    EXPECT_FALSE(Prefs::UseFile(file_));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(file_.string()));
    EXPECT_FALSE(Prefs::HasKey("code"));
    const fs::path aside = folder_ / "prefs.json.corrupt-638400000000000000";
    EXPECT_EQ(ReadFile(aside), c.content);
    EXPECT_FALSE(fs::exists(file_));
    // The game goes on with a new file.
    Prefs::SetInt("n", 1);
    EXPECT_EQ(OnDisk(), Json::parse(R"({"n":1})"));
  }
}

TEST_F(PrefsFile, ASecondUnusableFileDoesNotReplaceTheFirstKeptAside) {
  Clock::Fix(1);
  LogCapture log;
  WriteFile(file_, "first");
  EXPECT_FALSE(Prefs::UseFile(file_));
  WriteFile(file_, "second");
  EXPECT_FALSE(Prefs::UseFile(file_));
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt-1"), "first");
  EXPECT_EQ(ReadFile(folder_ / "prefs.json.corrupt-1-1"), "second");
}

TEST_F(PrefsFile, AWriteCutOffBeforeTheRenameLeavesThePreviousFile) {
  WriteFile(file_, R"({"code":"ABCDE","score":3})");
  // What a run killed in the middle of a write leaves behind.
  WriteFile(folder_ / "prefs.json.tmp", R"({"code":"FGH)");
  LogCapture log;
  ASSERT_TRUE(Prefs::UseFile(file_));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(Prefs::GetString("code"), "ABCDE");
  EXPECT_EQ(Prefs::GetInt("score"), 3);
  EXPECT_FALSE(fs::exists(folder_ / "prefs.json.tmp"));
}

TEST_F(PrefsFile, AFailedWriteKeepsTheOldFileAndIsRetriedBySave) {
  ASSERT_TRUE(Prefs::UseFile(file_));
  Prefs::SetString("code", "ABCDE");
  // A folder in the temporary file's place makes the next write fail before any rename.
  const fs::path blocker = folder_ / "prefs.json.tmp";
  fs::create_directories(blocker / "inside");
  {
    LogCapture log;
    Prefs::SetString("code", "FGHIJ");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(Prefs::Save());
  }
  EXPECT_EQ(Prefs::GetString("code"), "FGHIJ");  // the run itself goes on with the new value
  EXPECT_EQ(OnDisk(), Json::parse(R"({"code":"ABCDE"})"));

  fs::remove_all(blocker);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(OnDisk(), Json::parse(R"({"code":"FGHIJ"})"));
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Prefs, DefaultPathFollowsTheUsersDataFolder) {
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
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(Prefs::DefaultPath(), fs::path(c.path)) << c.xdg.value_or("(unset)");
  }
}

}  // namespace
}  // namespace platform

/*
 * Stores text preferences under encrypted names with encrypted values, and checks that the stored
 * form equals what a command line AES-256-ECB cipher gives. Tests either write through
 * EncryptedPrefs and look at the raw entry through Prefs, or plant a raw entry and read it back
 * through EncryptedPrefs. The key and the store are static state shared by all tests, so the
 * fixture sets both before each test and resets both after it. Values that cannot be decrypted
 * read as the caller's default.
 */
#include "platform/storage/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/storage/Prefs.h"

namespace platform {
namespace {

// Exactly 32 ASCII characters, one byte each, which fills a 256-bit key. The cipher texts below
// hold for this key alone.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
// Also a valid key, so text encrypted under it is well formed and fails only because the key is
// wrong.
constexpr const char* kOtherKey = "fedcba9876543210fedcba9876543210";

// Cipher texts made with the openssl command line, not with the code under test:
//   printf '%s' "$TEXT" | openssl enc -aes-256-ecb -nosalt -base64 -A -K $HEX
// where HEX=3031323334353637383961626364656630313233343536373839616263646566 spells the 32 ASCII
// characters of kKey.
constexpr const char* kStoredRecordName = "ENC-nHouqI0TGXWWScyeQJRUBQ==";  // "gameplayerinfo"
// The text is 13 bytes, padded to one 16-byte block, which Base64 spells in 24 characters.
constexpr const char* kRecordCipher = "3P7oFw8YN6T5QbJ+Rck5ZQ==";          // {"uuid":"u1"}
constexpr const char* kEmptyCipher = "iqNiQf3o3wVNwyXGxpW4ng==";           // ""

class EncryptedPrefsTest : public ::testing::Test {
 protected:
  // The memory store starts empty. If the key were refused, the ASSERT would keep the test body
  // from running.
  void SetUp() override {
    Prefs::UseMemory();
    ASSERT_TRUE(EncryptedPrefs::SetKey(kKey));
  }
  // Neither the key nor the entries may reach the next test, as both outlive the fixture object.
  void TearDown() override {
    EncryptedPrefs::ClearKey();
    Prefs::UseMemory();
  }
};

TEST_F(EncryptedPrefsTest, StoredFormMatchesTheCommandLineCipher) {
  ASSERT_TRUE(EncryptedPrefs::SetString("gameplayerinfo", R"({"uuid":"u1"})"));
  // The raw value is the marker "2" followed by the Base64 cipher text, and the entry's name is
  // encrypted too, behind "ENC-".
  EXPECT_EQ(Prefs::GetString(kStoredRecordName), std::string("2") + kRecordCipher);
  // An emptied record is still an entry: one block of padding.
  ASSERT_TRUE(EncryptedPrefs::SetString("gameplayerinfo", ""));
  EXPECT_EQ(Prefs::GetString(kStoredRecordName), std::string("2") + kEmptyCipher);
}

TEST_F(EncryptedPrefsTest, EncryptTextMatchesTheCommandLineCipher) {
  const struct {
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"gameplayerinfo", "nHouqI0TGXWWScyeQJRUBQ=="},
      {"unenc-gameplayerinfo", "lGttKar22K3HqapxswtapL1sTtc6hOBeKZdqBzRafr4="},
      {"0123456789abcdef", "+DyaYNwM25ghn3nW1dsWNYqjYkH96N8FTcMlxsaVuJ4="},  // a whole block
      {"Ngāti Whātua ōrākei", "X8G+xrHgiCnMMicnVwhCK6fJsyedaDgD01E4DoAzU3E="},
      {"", "iqNiQf3o3wVNwyXGxpW4ng=="},
  };
  // Each pair is checked in both directions. A text of exactly 16 bytes gains a whole block of
  // padding: 32 bytes, so 44 Base64 characters.
  for (const auto& c : cases) {
    EXPECT_EQ(EncryptedPrefs::EncryptText(c.plain), c.cipher) << c.plain;
    EXPECT_EQ(EncryptedPrefs::DecryptText(c.cipher), c.plain) << c.plain;
  }
}

TEST_F(EncryptedPrefsTest, ReadsARecordStoredByAnEarlierRun) {
  // Planted through Prefs, so the value read below was not produced by this run's own encryption.
  Prefs::SetString(kStoredRecordName, std::string("2") + kRecordCipher);
  EXPECT_TRUE(EncryptedPrefs::HasKey("gameplayerinfo"));
  EXPECT_EQ(EncryptedPrefs::GetString("gameplayerinfo", "-"), R"({"uuid":"u1"})");
}

TEST_F(EncryptedPrefsTest, TextsRoundTrip) {
  // Lengths 15, 16 and 17 lie on either side of the 16-byte block. The last text needs its
  // explicit length of 8, or it would end at the NUL.
  const std::string texts[] = {
      "",
      "x",
      std::string(15, 'a'),
      std::string(16, 'a'),
      std::string(17, 'a'),
      std::string(1000, 'z'),
      R"({"firstName":"Ana","huntAccess":true})",
      "珊瑚礁",
      std::string("nul\0byte", 8),
  };
  for (const auto& text : texts) {
    ASSERT_TRUE(EncryptedPrefs::SetString("n", text));
    // The default "-" is not among the texts, so a failed read cannot pass for a stored value, not
    // even the empty one.
    EXPECT_EQ(EncryptedPrefs::GetString("n", "-"), text);
  }
}

TEST_F(EncryptedPrefsTest, MissingOrEmptyEntriesReadAsTheDefault) {
  EXPECT_EQ(EncryptedPrefs::GetString("gameplayerinfo", "default"), "default");
  EXPECT_FALSE(EncryptedPrefs::HasKey("gameplayerinfo"));
  // A raw empty entry has no marker or cipher block, so it counts as no value, unlike an encrypted
  // empty text.
  Prefs::SetString(kStoredRecordName, "");
  EXPECT_EQ(EncryptedPrefs::GetString("gameplayerinfo", "default"), "default");
  // An encrypted empty text is a value: it reads as itself.
  EncryptedPrefs::SetString("gameplayerinfo", "");
  EXPECT_EQ(EncryptedPrefs::GetString("gameplayerinfo", "default"), "");
  EncryptedPrefs::DeleteKey("gameplayerinfo");
  EXPECT_FALSE(Prefs::HasKey(kStoredRecordName));
}

TEST_F(EncryptedPrefsTest, RefusedKeysLeaveThePreviousKeyInForce) {
  // Empty, 31 and 33 characters, then a key whose last character takes two bytes: the length in
  // bytes alone is not enough.
  const std::string refused[] = {
      "", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
      "0123456789abcdef0123456789abcd\xc3\xa9",  // 32 bytes, only 31 characters
  };
  for (const auto& key : refused) {
    LogCapture log;
    EXPECT_FALSE(EncryptedPrefs::SetKey(key)) << key;
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The message must not reveal the refused key. The empty key is skipped because every text
    // contains the empty text.
    if (!key.empty()) {
      EXPECT_FALSE(log.Contains(key));
    }
    // This cipher text belongs to kKey, so getting it again shows that the refusal did not replace
    // or clear the key.
    EXPECT_EQ(EncryptedPrefs::EncryptText("gameplayerinfo"), "nHouqI0TGXWWScyeQJRUBQ==");
  }
}

TEST_F(EncryptedPrefsTest, UndecryptableValuesReadAsTheDefault) {
  ASSERT_TRUE(EncryptedPrefs::SetKey(kOtherKey));
  // Made while the other key is in force; the switch back has to follow, as the stored name below
  // is encrypted under kKey.
  const std::string underOtherKey = EncryptedPrefs::EncryptText(R"({"uuid":"u1"})");
  ASSERT_TRUE(EncryptedPrefs::SetKey(kKey));
  // Each value starts with the marker "2", so it is what follows the marker that makes the read
  // fail.
  const struct {
    const char* what;
    std::string stored;
  } cases[] = {
      {"not Base64", "2!!!!notbase64!!"},
      {"Base64 without its padding", "23P7oFw8YN6T5QbJ+Rck5ZQ"},
      {"Base64 with white space", "23P7oFw8YN6T5QbJ+Rck5\nZQ=="},
      {"not a whole block", "2QUJDRA=="},
      {"marker only", "2"},
      {"another key", "2" + underOtherKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::SetString(kStoredRecordName, c.stored);
    // A new capture for each case, so the count of one warning belongs to that case alone.
    LogCapture log;
    EXPECT_EQ(EncryptedPrefs::GetString("gameplayerinfo", "default"), "default");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  }
}

TEST_F(EncryptedPrefsTest, WithoutAKeyNothingIsReadOrWritten) {
  // Stored while a key is set, so the checks below run against an entry that exists but cannot be
  // reached.
  EncryptedPrefs::SetString("gameplayerinfo", "kept");
  EncryptedPrefs::ClearKey();
  LogCapture log;
  EXPECT_FALSE(EncryptedPrefs::SetString("gameplayerinfo", "lost"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(EncryptedPrefs::GetString("gameplayerinfo", "default"), "default");
  EXPECT_FALSE(EncryptedPrefs::HasKey("gameplayerinfo"));
  EXPECT_EQ(EncryptedPrefs::EncryptText("x"), "");
  // The result tests false here, although with the key this cipher text gives an empty text:
  // failure and emptiness stay distinct.
  EXPECT_FALSE(EncryptedPrefs::DecryptText(kEmptyCipher));
  ASSERT_TRUE(EncryptedPrefs::SetKey(kKey));
  // Reading "kept" with the same key again shows that the refused write changed nothing.
  EXPECT_EQ(EncryptedPrefs::GetString("gameplayerinfo"), "kept");
}

}  // namespace
}  // namespace platform

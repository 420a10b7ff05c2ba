// The data asset store: assets by name from content files or registered in code, shared once
// loaded, and bad files reported by name instead of breaking the game.
#include "platform/core/Assets.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/core/AssetFields.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "support/TempContent.h"

namespace platform {
namespace {

// A game-side data asset, as the dive and boat site sets are.
struct ReefSurvey {
  // The loader below leaves this empty; the store fills in the name the asset was asked for by.
  std::string name;
  int sites = 0;
};

// Registration happens while this constant is initialized, before any test runs. Only that side
// effect matters, hence the attribute against an unused warning.
[[maybe_unused]] const bool kSurveyLoader =
    Assets::AddLoader<ReefSurvey>("ReefSurvey", [](const Json& j, const std::string&) {
      auto s = std::make_shared<ReefSurvey>();
      // A file without "sites" gives 0, and a fraction is cut off by the cast.
      s->sites = static_cast<int>(asset::Number(j, "sites", 0));
      return s;
    });

class AssetsTest : public ::testing::Test {
 protected:
  // Members are built from the top down and destroyed in reverse, so the temporary content exists
  // before the engine starts and outlives it.
  testing::TempContent content;
  Engine engine;
  LogCapture log;
};

TEST_F(AssetsTest, LoadsByNameSharesTheInstanceAndNamesIt) {
  content.Data("BleachedCoral", R"({"kind": "Material", "color": [0.9, 0.9, 0.8],
                                    "floats": {"_Brightness": 0.4}, "transparent": true})");
  auto first = Assets::Load<Material>("BleachedCoral");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "BleachedCoral");
  EXPECT_FLOAT_EQ(first->GetFloat("_Brightness"), 0.4f);
  // The file gives three colour components, and the missing alpha becomes 1.
  EXPECT_EQ((first->color), (Color{0.9f, 0.9f, 0.8f, 1}));
  EXPECT_TRUE(first->transparent);
  // These compare pointers, not contents: a later load returns the same object, and asking for the
  // const type does not make a second copy.
  EXPECT_EQ(Assets::Load<Material>("BleachedCoral"), first);
  EXPECT_EQ(Assets::Load<const Material>("BleachedCoral"), first);
}

TEST_F(AssetsTest, GameTypesLoadThroughTheirOwnLoaderWithOrWithoutKind) {
  content.Data("Survey", R"({"kind": "ReefSurvey", "sites": 3})");
  // Without a "kind" the type asked for decides which loader reads the file.
  content.Data("Plain", R"({"sites": 2})");
  auto survey = Assets::Load<const ReefSurvey>("Survey");
  ASSERT_NE(survey, nullptr);
  EXPECT_EQ(survey->sites, 3);
  EXPECT_EQ(survey->name, "Survey");
  ASSERT_NE(Assets::Load<ReefSurvey>("Plain"), nullptr);
  EXPECT_EQ(Assets::Load<ReefSurvey>("Plain")->sites, 2);
}

TEST_F(AssetsTest, ClipsComeFromTheAudioCatalogueWhenTheyHaveNoFile) {
  // The catalogue takes a bare number as the length or an object holding it. Bubbles is not listed
  // and comes from its own file; Gong has neither, so it gives null and an error that names it.
  content.Data("audio", R"({"clips": {"Reward": 0.8, "Breath": {"length": 2.5}}})");
  content.Data("Bubbles", R"({"kind": "AudioClip", "length": 1.25})");
  auto reward = Assets::Load<const AudioClip>("Reward");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->name, "Reward");
  EXPECT_FLOAT_EQ(reward->length, 0.8f);
  EXPECT_FLOAT_EQ(Assets::Load<AudioClip>("Breath")->length, 2.5f);
  EXPECT_FLOAT_EQ(Assets::Load<AudioClip>("Bubbles")->length, 1.25f);
  EXPECT_EQ(Assets::Load<AudioClip>("Gong"), nullptr);
  EXPECT_TRUE(log.Contains("lists no AudioClip 'Gong'"));
}

TEST_F(AssetsTest, RegisteredAssetsNeedNoFileAndLastUntilTheNextEngine) {
  // The material is created without a name, and registering it sets one.
  auto m = std::make_shared<Material>();
  Assets::Register<Material>("Fader", m);
  EXPECT_EQ(Assets::Load<Material>("Fader"), m);
  EXPECT_EQ(m->name, "Fader");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(AssetsAcrossEngines, ANewEngineStartsWithAnEmptyCache) {
  testing::TempContent content;
  content.Data("Glow", R"({"kind": "Material"})");
  // Holding the first material past its engine keeps its memory in use, so the second cannot be
  // given the same address and the pointers can be compared.
  std::shared_ptr<Material> before;
  {
    Engine engine;
    before = Assets::Load<Material>("Glow");
    // This changes only the cached object, not the file, so the property must be missing once the
    // file is read afresh.
    before->SetFloat("_Brightness", 5);
  }
  Engine engine;
  auto after = Assets::Load<Material>("Glow");
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_FALSE(after->HasProperty("_Brightness"));
}

struct BadFile {
  const char* label;
  const char* text;       // null: no file at all
  const char* complaint;  // part of the logged error, after the file's path
};

class AssetErrors : public AssetsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(AssetErrors, GiveNullAndAnErrorNamingTheFile) {
  const BadFile& c = GetParam();
  // Both ways give the full path the error must start with. In the missing case nothing is
  // written, and the store is asked where the file would have been.
  const std::string path = c.text ? content.Data("Broken", c.text) : Assets::PathOf("Broken");
  EXPECT_EQ(Assets::Load<Material>("Broken"), nullptr);
  ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.label;
  const std::string& line = log.Lines().back().text;
  // Searching backwards from position 0 can match only at the start, so this checks that the line
  // begins with the path.
  EXPECT_EQ(line.rfind(path, 0), 0u) << line;
  EXPECT_NE(line.find(c.complaint), std::string::npos) << line;
  // Asked again, it is not read or reported again.
  EXPECT_EQ(Assets::Load<Material>("Broken"), nullptr);
  // The failure is remembered along with the null result, so a broken asset asked for repeatedly
  // adds only one line to the log.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssetErrors,
    ::testing::Values(BadFile{"missing", nullptr, "no such file"},
                      BadFile{"not json", "{\"kind\": \"Material\",", "not a data asset"},
                      BadFile{"not an object", "[1, 2]", "not a data asset"},
                      BadFile{"unknown kind", R"({"kind": "Shader"})", "unknown kind 'Shader'"},
                      BadFile{"other kind", R"({"kind": "AudioClip", "length": 1})",
                              "holds kind 'AudioClip' where a 'Material' is wanted"},
                      BadFile{"bad member", R"({"kind": "Material", "color": "red"})",
                              "\"color\" should be [r, g, b] or [r, g, b, a]"},
                      BadFile{"bad property", R"({"kind": "Material", "floats": {"_A": "x"}})",
                              "float property '_A' should be a number"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "not json" becomes
      // "not_json".
      std::string n = info.param.label;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(AssetsTest, NamesThatLeaveTheDataFolderAreRefused) {
  // A step up, a leading slash and a doubled slash are each refused, while a single slash into a
  // subfolder is accepted, as the last lines show.
  for (const char* name : {"../settings/deployment", "/etc/passwd", "a//b", ""}) {
    // Without this, the message from an earlier name would satisfy the check for a later one.
    log.Clear();
    EXPECT_EQ(Assets::Load<Material>(name), nullptr) << name;
    EXPECT_TRUE(log.Contains("is not a name under")) << name;
  }
  content.Data("coral/Healthy", R"({"kind": "Material"})");
  EXPECT_NE(Assets::Load<Material>("coral/Healthy"), nullptr);
}

}  // namespace
}  // namespace platform

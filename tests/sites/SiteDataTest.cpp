/*
 * Checks how dive and boat site sets are read from JSON, from number formatting and initial values
 * up to the sets that ship with the program. The fixture gives each test its own content folder; a
 * test calls UseTestContent, writes a file and loads it by name through Assets. Problems are
 * reported through the log, so a LogCapture has to exist before the load. Bad values that can be
 * repaired or skipped give a warning and a usable set, while malformed data gives an error and
 * null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "sites/BoatSiteSet.h"
#include "sites/DiveSiteSet.h"
#include "sites/NumberText.h"

using namespace platform;

namespace {

// Data assets read from a content folder of the test's own, through the asset store.
class SiteDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The content root is shared by the whole process, so it is remembered here and put back in
    // TearDown. Otherwise later tests would read from a deleted folder.
    savedRoot = Application::contentRoot();
    root = std::filesystem::path(REEFSCOPE_BINARY_DIR) / "site-data-test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A run that stopped before TearDown may have left files behind. Removing a folder that does
    // not exist is no error.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    // The engine goes first, while the content root and folder it was used with are still in
    // place.
    engine.reset();
    Application::SetContentRoot(savedRoot);
    std::filesystem::remove_all(root);
  }

  // Kept out of SetUp so that a test can leave it out and read the real content instead.
  void UseTestContent() { Application::SetContentRoot(root.string()); }
  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the next line loads it.
    std::ofstream(root / "data" / (name + ".json")) << text;
  }
  // Has to build the same path as Write, since log messages are matched against the full file
  // name.
  std::string PathOf(const std::string& name) const {
    return (root / "data" / (name + ".json")).string();
  }

  std::string savedRoot;
  std::filesystem::path root;
  std::unique_ptr<Engine> engine;
};

TEST(NumberText, UsesTheShortestFormWithUpToSevenDigits) {
  // Seven digits is the limit: 1234567 is still written out, while 12345678 is rounded to 1.234568
  // and gets an exponent. Negative zero loses its sign, and whole numbers have no decimal point.
  const std::pair<float, const char*> cases[] = {{27, "27"},           {26.5f, "26.5"},
                                                 {8.1f, "8.1"},        {0.1f * 3, "0.3"},
                                                 {1234567, "1234567"}, {12345678, "1.234568E+07"},
                                                 {0.0001f, "0.0001"},  {-0.0f, "0"},
                                                 {-2.25f, "-2.25"},    {50, "50"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(GeneralNumberText(value), text) << text;
}

TEST(SiteRecords, NewRecordsHaveTheirInitialValues) {
  const DiveSiteData site;
  EXPECT_EQ(site.SiteName(), "");
  EXPECT_FALSE(site.ChangeWaterQualities());
  EXPECT_FLOAT_EQ(site.ColorStrength(), 0.15f);
  EXPECT_FLOAT_EQ(site.CausticsStrength(), 0.43f);
  EXPECT_EQ(site.RemoveOrganisms(), OrganismFlags::None);
  EXPECT_EQ(site.SiteObservationCount(), 0);
  // Everybody stays at every level of an unedited curve.
  for (float t : {0.0f, 0.3125f, 0.625f, 0.9375f, 1.0f})
    EXPECT_FLOAT_EQ(site.PopulationsVsTrophicalLevelsCurve().Evaluate(t), 1) << t;

  const BoatSiteData boat;
  // The texts join an initial number and its unit; pH has no unit, so its text is the bare number.
  EXPECT_EQ(boat.TemperatureString(), "27 °C");
  EXPECT_EQ(boat.PhString(), "7");
  EXPECT_EQ(boat.SalinityString(), "34 ppt");
  EXPECT_EQ(boat.ClarityDescriptionString(), "The water is clear.");
  EXPECT_EQ(boat.DissolvedOxygenString(), "15 mg/L");
}

TEST(SiteRecords, BoatTextsShowAuthoredNumbersAndUnits) {
  // The pH is authored as 8.10 but shown as 8.1, because the number is kept and not its spelling.
  // No unit is given for dissolved oxygen, so it still reads mg/L.
  const auto set = BoatSiteSet::FromJson(
      Json::parse(R"({"boatSites": [{"siteName": "Lagoon", "temperature": 26.5,
        "temperatureUnits": "°F", "ph": 8.10, "salinity": 35.2, "salinityUnits": "PSU",
        "clarityDescription": "Murky.", "dissolvedOxygen": 6.4}]})"),
      "test");
  const BoatSiteData& boat = set->GetData(0);
  EXPECT_EQ(boat.SiteName(), "Lagoon");
  EXPECT_EQ(boat.TemperatureString(), "26.5 °F");
  EXPECT_EQ(boat.PhString(), "8.1");
  EXPECT_EQ(boat.SalinityString(), "35.2 PSU");
  EXPECT_EQ(boat.ClarityDescriptionString(), "Murky.");
  EXPECT_EQ(boat.DissolvedOxygenString(), "6.4 mg/L");
}

TEST_F(SiteDataTest, PopulationCurveIsClampedIntoTheUnitSquareWithAWarningNamingTheAsset) {
  UseTestContent();
  Write("Clamped", R"({"kind": "DiveSiteSet", "regionData": [{"regionName": "R", "siteData": [
      {"siteName": "Reef", "populationsVsTrophicLevelsCurve": [[0, 1], [1.4, -0.2]]},
      {"siteName": "Crowded", "populationsVsTrophicLevelsCurve": [[-1, 1], [1.2, 0.4], [1.4, 0]]}
    ]}]})");
  LogCapture log;

  const auto set = Assets::Load<const DiveSiteSet>("Clamped");

  ASSERT_NE(set, nullptr);
  const auto& keys =
      set->GetRegionData(0).GetSiteData(0).PopulationsVsTrophicalLevelsCurve().keys();
  // Asserted so that keys[1] exists before it is read. The key (1.4, -0.2) lies outside on both
  // axes and lands on the corner (1, 0).
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].time, 1);
  EXPECT_EQ(keys[1].value, 0);
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      PathOf("Clamped") +
                          ": region 0 site 0 \"Reef\": population curve key (1.4, -0.2) is "
                          "clamped to (1, 0)"));
  // Keys that land on the same time after clamping keep the earliest.
  const auto& merged =
      set->GetRegionData(0).GetSiteData(1).PopulationsVsTrophicalLevelsCurve().keys();
  // Clamping turns (-1, 1) into (0, 1), (1.2, 0.4) into (1, 0.4) and (1.4, 0) into (1, 0). The
  // last is dropped because time 1 is already taken, so the curve ends at 0.4 and not at 0.
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].time, 0);
  EXPECT_EQ(merged[1].time, 1);
  EXPECT_FLOAT_EQ(merged[1].value, 0.4f);
}

TEST_F(SiteDataTest, MalformedSetIsRefusedNamingTheFileAndThePlace) {
  UseTestContent();
  // Each case pairs a file's text with the part of the message that says where the fault is and
  // what was expected there.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"kind": "DiveSiteSet", "regionData": 3})", "\"regionData\" should be a list"},
      {R"({"kind": "DiveSiteSet", "regionData": [{"siteData": [{"colorStrength": "high"}]}]})",
       "region 0 site 0: \"colorStrength\" should be a number"},
      {R"({"kind": "DiveSiteSet", "regionData": [{"siteData": [{"removeOrganisms": "Spiky"}]}]})",
       "region 0 site 0: \"removeOrganisms\" should be a flag name"},
      {R"({"kind": "DiveSiteSet", "regionData": [{"siteData": [
          {"populationsVsTrophicLevelsCurve": [[0]]}]}]})",
       "region 0 site 0: \"populationsVsTrophicLevelsCurve\": key 0"},
      {R"({"kind": "BoatSiteSet", "boatSites": [{"ph": "neutral"}]})",
       "boat site 0: \"ph\" should be a number"},
  };
  int n = 0;
  for (const auto& [text, fragment] : cases) {
    // Each case gets its own file, Bad0 to Bad4, so the path in the message shows which case it
    // belongs to.
    const std::string name = "Bad" + std::to_string(n++);
    Write(name, text);
    // A new capture for each case keeps the count of exactly one error from including earlier
    // cases.
    LogCapture log;
    // The type to load is a template argument, so it is picked here by looking for the kind in the
    // text.
    const bool boat = std::string(text).find("BoatSiteSet") != std::string::npos;
    const bool loaded = boat ? Assets::Load<const BoatSiteSet>(name) != nullptr
                             : Assets::Load<const DiveSiteSet>(name) != nullptr;
    EXPECT_FALSE(loaded) << text;
    // Asserted because the last check reads the first log line, which has to exist.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << text;
    EXPECT_TRUE(log.Contains(PathOf(name))) << text;
    EXPECT_TRUE(log.Contains(fragment)) << log.Lines().front().text;
  }
}

TEST_F(SiteDataTest, MisspeltMemberIsReportedRatherThanSilentlyIgnored) {
  UseTestContent();
  Write("Typo", R"({"kind": "DiveSiteSet", "regionData": [{"regionName": "R", "siteData": [
      {"siteName": "Reef", "hasExtraSeeweed": true}]}]})");
  LogCapture log;

  // A wrong member name costs only that member: the set still loads, and the warning gives the
  // place and the spelling found.
  ASSERT_NE(Assets::Load<const DiveSiteSet>("Typo"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Warning, PathOf("Typo") + ": region 0 site 0: unknown member "
                                                          "\"hasExtraSeeweed\" is ignored"));
}

// UseTestContent is not called, so these are the sets from the normal content root. Capturing
// before both loads lets the test insist on no warnings at all.
TEST_F(SiteDataTest, ShippedSetsHoldThreeRegionsInIndexOrder) {
  LogCapture log;
  const auto dive = Assets::Load<const DiveSiteSet>("DiveSiteSet");
  const auto boat = Assets::Load<const BoatSiteSet>("BoatSiteSet");
  ASSERT_NE(dive, nullptr);
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);

  const char* regions[] = {"EASTERN PACIFIC", "INDO-PACIFIC", "EASTERN ATLANTIC"};
  ASSERT_EQ(dive->RegionCount(), 3);
  ASSERT_EQ(boat->SiteCount(), 3);
  // One index serves both sets, so region r of the dive set belongs with boat site r, and their
  // order must stay the same.
  for (int r = 0; r < 3; ++r) {
    const DiveRegionData& region = dive->GetRegionData(r);
    EXPECT_EQ(region.RegionName(), regions[r]);
    // Checked before site 1 is read. Site 0 must be the healthy one and site 1 the damaged one in
    // each region.
    ASSERT_EQ(region.SiteCount(), 2) << regions[r];
    const DiveSiteData& healthy = region.GetSiteData(0);
    const DiveSiteData& damaged = region.GetSiteData(1);
    for (const DiveSiteData* site : {&healthy, &damaged}) {
      EXPECT_FALSE(site->SiteName().empty());
      EXPECT_GE(site->SiteObservationCount(), 4) << site->SiteName();
      EXPECT_LE(site->SiteObservationCount(), 6) << site->SiteName();
    }
    EXPECT_FALSE(healthy.IsCoralBleached());
    EXPECT_TRUE(damaged.IsCoralBleached());
    EXPECT_NE(damaged.SharedBleachedCoralMaterial(), nullptr);
    EXPECT_GT(damaged.ColorStrength(), healthy.ColorStrength());
    EXPECT_EQ(damaged.RemoveOrganisms(), OrganismFlags::Shelled);
    // 0.9375 is where the top level, TertiaryConsumer, is read, so a damaged site has to lose some
    // of its top predators.
    EXPECT_LT(damaged.PopulationsVsTrophicalLevelsCurve().Evaluate(0.9375f), 1);
    EXPECT_TRUE(damaged.HasExtraSeaweed());

    const BoatSiteData& water = boat->GetData(r);
    EXPECT_FALSE(water.SiteName().empty());
    EXPECT_NE(water.TemperatureString().find(" °C"), std::string::npos);
    // 15 mg/L is the initial text, so this fails if a shipped site leaves its dissolved oxygen
    // out.
    EXPECT_NE(water.DissolvedOxygenString(), "15 mg/L");
  }
}

}  // namespace

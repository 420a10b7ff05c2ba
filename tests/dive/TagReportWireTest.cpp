/*
 * Tags one creature in a small dive and compares the form request this sends with the expected
 * fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiveFixture.h"
#include "session/GamePlayerInfo.h"
#include "support/ReportWireTest.h"

using namespace platform;

namespace {

using TagReportWireTest = activitytest::ReportWireTest<divetest::DiveTest>;

TEST_F(TagReportWireTest, ATagArrivesWithItsPlaceLevelAndNameInFieldOrder) {
  // Rounding -0.04 to one decimal must give 0.0 without a minus sign, and TertiaryConsumer must
  // arrive as level 4.
  StartDive({{{"Shark", "Blacktip Reef Shark", "TertiaryConsumer", {-2.46f, -0.04f, 8.0f}}},
             {"Blacktip Reef Shark", "Blacktip Reef Shark_Tagged"}});
  Tag("Shark");
  const auto request = AwaitRequest("/api/taggedOrganism");
  EXPECT_EQ(request.method, "POST");
  EXPECT_FALSE(request.multipartBroken);
  const std::vector<FormField> expected = {
      {"sceneId", "vrdive"},
      {"courseId", "C-17"},
      {"uuid", "U-9"},
      {"diveId", GamePlayerInfo::Instance().DiveId()},
      {"location", "(-2.5, 0.0, 8.0)"},  // one decimal each; a coordinate near 0 reads 0.0
      {"eventTime", "638396640000000000"},
      {"pyramidLocation", "4"},
      {"creatureName", "Blacktip Reef Shark"},
  };
  // Comparing whole vectors also catches extra, repeated or reordered fields.
  EXPECT_EQ(request.Fields(), expected);
}

}  // namespace

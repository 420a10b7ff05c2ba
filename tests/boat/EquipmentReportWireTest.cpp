/*
 * Sends one item's first-look report and checks the request that arrives, comparing its form
 * fields as an ordered list so that an absent, extra or moved field fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoatFixture.h"
#include "session/GamePlayerInfo.h"
#include "support/ReportWireTest.h"

using namespace platform;

namespace {

using EquipmentReportWireTest = activitytest::ReportWireTest<boattest::BoatTest>;

TEST_F(EquipmentReportWireTest, TheFirstLookArrivesWithItsPlaceAndNameInFieldOrder) {
  boattest::Deck deck;
  // Each coordinate needs rounding: -1.46 becomes -1.5, -0.04 becomes 0.0 without its minus sign,
  // and 4.26 becomes 4.3.
  deck.items = {{"Thermometer", true, true, 0, false, {-1.46f, -0.04f, 4.26f}}};
  StartSession(deck);
  Tag("Thermometer");
  const auto requests = AwaitRequests("/api/viewedBoatEquipment", 1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_FALSE(requests[0].multipartBroken);
  const std::vector<FormField> expected = {
      {"sceneId", "vrboat"},
      {"courseId", "C-17"},
      {"uuid", "U-9"},
      {"diveId", GamePlayerInfo::Instance().DiveId()},
      {"location", "(-1.5, 0.0, 4.3)"},  // one decimal each; a coordinate near 0 reads 0.0
      {"eventTime", "638396640000000000"},
      {"equipment", "Thermometer"},
  };
  EXPECT_EQ(requests[0].Fields(), expected);
}

}  // namespace

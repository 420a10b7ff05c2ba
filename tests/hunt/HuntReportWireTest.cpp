// A watched hunt as the teacher's journal receives it: one table of fields over a real socket,
// and the gazing time written the way the journal reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HuntFixture.h"
#include "hunt/WatchTimeText.h"
#include "session/GamePlayerInfo.h"
#include "support/ReportWireTest.h"

using namespace platform;

namespace {

using HuntReportWireTest = activitytest::ReportWireTest<hunttest::HuntTest>;

TEST_F(HuntReportWireTest, AWatchedHuntArrivesWithItsNumberAndHowLongTheStudentLooked) {
  StartHunt(hunttest::ThreeSpots());
  LookAtSpot("A");
  Run(0.5f);  // half a second on the spot, then the student looks about while it hunts
  LookAtOpenWater();
  RunUntilWatched("A");
  const auto request = AwaitRequest("/api/viewedAnimation");
  EXPECT_EQ(request.method, "POST");
  EXPECT_FALSE(request.multipartBroken);
  const std::vector<FormField> expected = {
      {"sceneId", "vrhunt"},
      {"courseId", "C-17"},
      {"uuid", "U-9"},
      {"diveId", GamePlayerInfo::Instance().DiveId()},
      {"location", "(0.0, 0.0, 0.0)"},
      {"eventTime", "638396640000000000"},
      {"whichAnimation", "0"},
      {"timeWatched", ".50"},
  };
  EXPECT_EQ(request.Fields(), expected);
}

TEST(WatchTimeTextTest, TwoDecimalsWithNothingBeforeThePointBelowASecond) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{0, ".00"},         {0.5f, ".50"},     {0.004f, ".00"},    {0.125f, ".13"},
               {0.995f, "1.00"},   {1, "1.00"},       {12.345f, "12.35"}, {59.999f, "60.00"},
               {4.03125f, "4.03"}, {125.5f, "125.50"}};
  for (const auto& c : cases)
    EXPECT_EQ(HuntingActivity::WatchTimeText(c.seconds), c.text) << c.seconds;
}

}  // namespace

// A read observation as the teacher dashboard receives it, over a real socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SitesFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "session/GamePlayerInfo.h"
#include "support/ReportWireTest.h"

using namespace platform;

namespace {

using ObservationReportWireTest = activitytest::ReportWireTest<sitestest::SitesTest>;

TEST_F(ObservationReportWireTest, AnObservationArrivesWithThePlaceTheSiteAndItsTextInFieldOrder) {
  // The comma and the ampersand must arrive as written. The second site only fills the pair, as
  // the test ends before it is reached.
  StartDive({"Santa Luzia, Cape Verde", {"Cone snails live here & nowhere else."}}, {"B", {}});
  // Picked for rounding to one decimal: 12.34 gives 12.3, -7.96 gives -8.0, and -0.04 must read
  // 0.0 without a minus sign.
  Object("Player").transform().SetPosition({12.34f, -7.96f, -0.04f});
  // The observation appears at 15 s and is never clicked away, so its report must go out on
  // appearing.
  Run(15);
  const auto request = AwaitRequest("/api/viewedObservation", 0);  // the game clock held still
  EXPECT_EQ(request.method, "POST");
  EXPECT_FALSE(request.multipartBroken);
  const std::vector<FormField> expected = {
      {"sceneId", "vrsites"},
      {"courseId", "C-17"},
      {"uuid", "U-9"},
      {"diveId", GamePlayerInfo::Instance().DiveId()},
      {"location", "(12.3, -8.0, 0.0)"},
      {"eventTime", "638396640000000000"},
      {"site", "Santa Luzia, Cape Verde"},
      {"observation", "Cone snails live here & nowhere else."},
  };
  // Vectors compare in order, so a field out of place fails as a wrong value does.
  EXPECT_EQ(request.Fields(), expected);
}

}  // namespace

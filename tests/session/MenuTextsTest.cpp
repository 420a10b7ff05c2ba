// The texts the menu works out on its own: the version label and the launch parameters of a
// web page's address.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "session/LaunchParameters.h"
#include "session/RuntimePlayerSettings.h"
#include "session/VersionLabel.h"

using platform::RuntimePlatform;

namespace {

TEST(VersionLabelTest, EachPlatformShowsItsOwnBuildForm) {
  platform::Engine engine;
  auto& settings =
      platform::SceneObject::Create("Main Camera").AddComponent<RuntimePlayerSettings>();
  settings.iosBuildNumber = "7";
  settings.desktopBuildNumber = "3";
  settings.timestamp = "2024-12-22";
  const struct {
    RuntimePlatform platform;
    const char* android;
    const char* label;
  } cases[] = {
      {RuntimePlatform::Android, "2000101", "V 2.0.101"},
      {RuntimePlatform::Android, "12034005", "V 12.34.5"},
      {RuntimePlatform::Android, "5", "V 0.0.5"},
      {RuntimePlatform::Android, "", "V 0.0.0"},
      {RuntimePlatform::IPhonePlayer, "", "V 1.4 (7)"},
      {RuntimePlatform::WebGLPlayer, "", "V 1.4.3"},
      {RuntimePlatform::LinuxPlayer, "", "V 1.4.3"},
  };
  for (const auto& c : cases) {
    settings.androidBuildNumber = c.android;
    EXPECT_EQ(VersionLabel::Text(c.platform, "1.4", &settings),
              std::string(c.label) + "\n2024-12-22")
        << c.label;
  }
  // A camera without build settings still labels the version.
  EXPECT_EQ(VersionLabel::Text(RuntimePlatform::LinuxPlayer, "1.4", nullptr), "V 1.4.\n");
}

TEST(LaunchParametersTest, QueryPiecesAreReadAsTheJournalWroteThem) {
  using Map = std::map<std::string, std::string>;
  const struct {
    const char* address;
    Map expected;
  } cases[] = {
      {"https://play.reef.test/vr/?quicklaunch=AB3CD&userid=42&scene=boat",
       {{"quicklaunch", "AB3CD"}, {"userid", "42"}, {"scene", "boat"}}},
      {"https://play.reef.test/vr/", {}},
      {"https://play.reef.test/vr/?", {}},
      {"?userid=41&userid=42", {{"userid", "42"}}},    // the last one counts
      {"?flag&scene=", {{"scene", ""}}},               // no "=": skipped
      {"?quicklaunch=a=b", {{"quicklaunch", "a=b"}}},  // all after the first "="
      {"?Quicklaunch=AB3CD&scene=tag%20", {{"Quicklaunch", "AB3CD"}, {"scene", "tag%20"}}},
      {"?scene=hunt?userid=42", {{"scene", "hunt"}}},  // up to a second "?"
  };
  for (const auto& c : cases)
    EXPECT_EQ(LaunchParameters::Parse(c.address), c.expected) << c.address;
}

}  // namespace

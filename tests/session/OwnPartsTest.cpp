// A component's parts by name: its own first, so that a second buoy or sign never takes them,
// then anywhere, and a warning naming the owner when there is none.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "session/OwnParts.h"

using namespace platform;

namespace {

TEST(OwnPartsTest, OwnDescendantsFirstThenAnywhereHiddenIncludedElseAWarning) {
  Engine engine;
  SceneObject& first = SceneObject::Create("First");
  SceneObject& second = SceneObject::Create("Second");
  SceneObject& theirs = SceneObject::Create("Status", &first);
  SceneObject& ours = SceneObject::Create("Status", &SceneObject::Create("Canvas", &second));
  ours.AddComponent<Text>();
  SceneObject& shared = SceneObject::Create("Shared");
  shared.SetActive(false);

  LogCapture log;
  EXPECT_EQ(FindOwnPart(second, "Status", "buoy"), &ours) << "a grandchild beats another's";
  EXPECT_EQ(FindOwnPart(first, "Status", "buoy"), &theirs);
  EXPECT_EQ(OwnPartWith<Text>(second, "Status", "buoy"), ours.GetComponent<Text>());
  EXPECT_EQ(OwnPartWith<Text>(first, "Status", "buoy"), nullptr) << "the part lacks a Text";
  EXPECT_EQ(FindOwnPart(second, "Shared", "buoy"), &shared);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

  EXPECT_EQ(FindOwnPart(second, "Body", "score sign"), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Warning,
                      "The score sign '" + second.Path() + "' found no object named 'Body'"));
}

}  // namespace

// Checks of what callers promise: a broken one stops a debug build with its message, and a
// release build neither evaluates nor pays for it.
#include "platform/base/Assert.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/TypeName.h"

namespace platform {
namespace {

struct Buoy {};

TEST(Assert, ConditionIsEvaluatedOnlyWhenChecksAreCompiledIn) {
  int evaluated = 0;
  REEFSCOPE_ASSERT(++evaluated > 0, "never fails");
  EXPECT_EQ(evaluated, kAssertsOn ? 1 : 0);
}

TEST(Assert, ABrokenPromiseStopsWithItsMessage) {
  if (!kAssertsOn) GTEST_SKIP() << "checks are compiled out of this build";
  const std::string site = "Buoy 7";
  EXPECT_DEATH(REEFSCOPE_ASSERT(site.empty(), site + " has no anchor"),
               "Buoy 7 has no anchor.*site.empty\\(\\)");
}

TEST(TypeName, NamesTypesAsWritten) {
  EXPECT_EQ(TypeName(typeid(int)), "int");
  EXPECT_EQ(TypeName(typeid(Buoy)), "platform::(anonymous namespace)::Buoy");
}

}  // namespace
}  // namespace platform

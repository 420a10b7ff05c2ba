// Keyframed curves: Hermite segments between keys, held ends, and the JSON forms content uses.
#include "platform/anim/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace platform {
namespace {

// One point on one curve. The curve is held by value, so a case can build its own or copy one of
// the shared ones below.
struct EvalCase {
  const char* label;
  AnimationCurve curve;
  float time;
  float expected;
};

class Evaluation : public ::testing::TestWithParam<EvalCase> {};

TEST_P(Evaluation, MatchesTheHandComputedValue) {
  const EvalCase& c = GetParam();
  EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6f) << c.label;
}

// As an out-tangent this turns a segment into a step: the value stays at 2 even at 0.99 and does
// not blend towards 5.
const float kInf = std::numeric_limits<float>::infinity();
// Out-tangent 2 at (0, 0), in-tangent -1 at (2, 1): spacing 2 scales them to 4 and -2.
const AnimationCurve kBent({{0, 0, 0, 2}, {2, 1, -1, 0}});
const AnimationCurve kHill({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});

// For kBent at time 1, halfway along, the end values give 0.5 and the scaled tangents add 0.125 ×
// 4 + 0.125 × 2 = 0.75, making 1.25. With flat tangents a quarter of the way gives 3/16 - 2/64 =
// 0.15625.
INSTANTIATE_TEST_SUITE_P(
    Cases, Evaluation,
    ::testing::Values(
        EvalCase{"flat ease, middle", AnimationCurve({{0, 0}, {1, 1}}), 0.5f, 0.5f},
        EvalCase{"flat ease, quarter", AnimationCurve({{0, 0}, {1, 1}}), 0.25f, 0.15625f},
        EvalCase{"scaled tangents, middle", kBent, 1, 1.25f},
        EvalCase{"scaled tangents, quarter", kBent, 0.5f, 0.8125f},
        EvalCase{"second segment", kHill, 1.5f, 0.5f}, EvalCase{"on a key", kHill, 1, 1},
        EvalCase{"constant", AnimationCurve::Constant(0, 1, 1), 0.3125f, 1},
        EvalCase{"before the first key", kBent, -3, 0}, EvalCase{"after the last key", kBent, 9, 1},
        EvalCase{"one key", AnimationCurve({{0.5f, 0.7f, 3, 3}}), -1, 0.7f},
        EvalCase{"one key, after", AnimationCurve({{0.5f, 0.7f, 3, 3}}), 4, 0.7f},
        EvalCase{"no keys", AnimationCurve(), 0.5f, 0},
        EvalCase{"step", AnimationCurve({{0, 2, 0, kInf}, {1, 5, 0, 0}}), 0.99f, 2}));

// The slope is (1 - 5) / (4 - 2) = -2, and both tangents take it, so the cubic becomes a straight
// line. When start and end share one time there is no slope to compute, and a single key with the
// end value remains.
TEST(AnimationCurve, LinearTangentsReproduceTheLine) {
  const AnimationCurve line = AnimationCurve::Linear(2, 5, 4, 1);
  for (float t = 2; t <= 4; t += 0.125f) EXPECT_NEAR(line.Evaluate(t), 5 - 2 * (t - 2), 1e-5f) << t;
  EXPECT_EQ(AnimationCurve::Linear(1, 0, 1, 3).length(), 1);
  EXPECT_FLOAT_EQ(AnimationCurve::Linear(1, 0, 1, 3).Evaluate(0), 3);
}

TEST(AnimationCurve, KeysStaySortedAndTimesUnique) {
  // Given out of order, the keys are sorted to times 0 and 1, and the later duplicate with 99 is
  // dropped.
  AnimationCurve c({{1, 10}, {0, 0}, {1, 99}});
  ASSERT_EQ(c.length(), 2);
  EXPECT_FLOAT_EQ(c[1].value, 10);  // the first of two keys at one time stays
  // Adding returns the index the key ends up at, or -1 if its time is taken, in which case the
  // value 6 is not stored.
  EXPECT_EQ(c.AddKey(0.5f, 5), 1);
  EXPECT_EQ(c.AddKey(0.5f, 6), -1);
  // The keys at 0, 0.5 and 1 become 0.5, 1 and 2, so the indices of the others move down by one. A
  // caller has to go on with the returned index.
  EXPECT_EQ(c.MoveKey(0, {2, 20, 0, 0}), 2);  // the first key moves to the end
  EXPECT_FLOAT_EQ(c[0].time, 0.5f);
  EXPECT_EQ(c.MoveKey(0, {1, 0, 0, 0}), -1);  // another key sits at time 1
  EXPECT_EQ(c.MoveKey(7, {3, 0, 0, 0}), -1);
  // A refused move leaves the key where it was.
  EXPECT_FLOAT_EQ(c[0].time, 0.5f);
  // A key does not clash with its own time, so its value can be changed in place.
  EXPECT_EQ(c.MoveKey(0, {0.5f, 8, 1, 1}), 0);  // same time, new value
  EXPECT_FLOAT_EQ(c[0].value, 8);
  EXPECT_TRUE(c.RemoveKey(0));
  EXPECT_FALSE(c.RemoveKey(5));
  EXPECT_EQ(c.length(), 2);
}

TEST(AnimationCurve, ReadsBothJsonForms) {
  // The keys come out sorted although the list is not, and a key with only two numbers gets flat
  // tangents.
  auto lists = AnimationCurve::FromJson(Json::parse("[[1, 0.5], [0, 1, 0, -0.5]]"));
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->keys(), (std::vector<Keyframe>{{0, 1, 0, -0.5f}, {1, 0.5f, 0, 0}}));
  auto objects = AnimationCurve::FromJson(
      Json::parse(R"([{"time": 0, "value": 1}, {"time": 1, "value": 0.2, "inTangent": 2}])"));
  ASSERT_TRUE(objects);
  EXPECT_EQ(objects->keys()[1], (Keyframe{1, 0.2f, 2, 0}));
  // An empty list is a valid curve with no keys, not an error.
  EXPECT_EQ(AnimationCurve::FromJson(Json::array())->length(), 0);
}

TEST(AnimationCurve, MalformedJsonSaysWhichKey) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"time": 0})", "a curve should be a list of keys"},
      {"[[0, 1], [1]]", "key 1 should be [time, value] or [time, value, inTangent, outTangent]"},
      {R"([[0, "one"]])", "key 0 should hold numbers"},
      {R"([{"value": 1}])", "key 0 needs a \"time\" and a \"value\""},
      {R"([{"time": 0, "value": 1, "outTangent": "flat"}])",
       "key 0: \"outTangent\" should be a number"},
      {"[[0, 1], [0, 2]]", "key 1 repeats the time of another key"},
      {"[true]", "key 0 should be a list or an object"}};
  for (const auto& [text, why] : cases) {
    // A failed read gives no curve and puts the reason in this string. Keys are counted from zero,
    // so "key 1" is the second in the list.
    std::string error;
    EXPECT_FALSE(AnimationCurve::FromJson(Json::parse(text), &error)) << text;
    EXPECT_EQ(error, why) << text;
  }
}

}  // namespace
}  // namespace platform

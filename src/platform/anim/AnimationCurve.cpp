/*
 * Builds, edits and evaluates keyframed curves. Keys from the constructor, the factories and JSON
 * all enter through AddKey, which keeps them sorted with no two at the same time. Evaluate depends
 * on both rules: the order for its binary search, the distinct times for its division by the
 * segment's length.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

bool Earlier(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  AnimationCurve c;
  c.AddKey(t0, value);
  c.AddKey(t1, value);
  return c;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  // Equal times would divide by zero below; the single key takes the end value v1.
  if (t0 == t1) {
    c.AddKey(t0, v1);
    return c;
  }
  // Giving both tangents the line's own slope makes the cubic straight: from (0, 0) to (2, 4) the
  // slope is 2.
  const float slope = (v1 - v0) / (t1 - t0);
  c.AddKey({t0, v0, slope, slope});
  c.AddKey({t1, v1, slope, slope});
  return c;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Past these two tests an ordinary time lies strictly between the end keys, so the search finds
  // a key that has a left neighbour. A curve of one key is answered here.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The first key after `time`; its left neighbour starts the segment.
  const auto right = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0, 0, 0}, Earlier);
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  const float span = k1.time - k0.time;
  // Tangents are slopes per unit of time, but the spline runs over 0..1, so a slope of 2 over a
  // span of 0.5 becomes 1.
  const float m0 = k0.outTangent * span;
  const float m1 = k1.inTangent * span;
  // An infinite tangent would spoil the sum below with infinities or NaN.
  if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
  const float s = (time - k0.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Halfway, at s = 0.5, the four weights are 0.5, 0.125, 0.5 and -0.125: flat tangents between
  // values 0 and 10 give 5.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * m0 + h01 * k1.value + h11 * m1;
}

int AnimationCurve::AddKey(Keyframe key) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, Earlier);
  // The search returns the first key that is not earlier, so looking at this one key is enough to
  // find a duplicate.
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto added = keys_.insert(at, key);  // may move the keys: take begin() after it
  return static_cast<int>(added - keys_.begin());
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
  if (index < 0 || index >= length()) return -1;
  // Checked before the erase, so a clash leaves the curve as it was. The key's own old time does
  // not count as a clash.
  for (int i = 0; i < length(); ++i)
    if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
  keys_.erase(keys_.begin() + index);
  return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return false;
  keys_.erase(keys_.begin() + index);
  return true;
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const Json& json, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<AnimationCurve> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!json.is_array()) return fail("a curve should be a list of keys");
  AnimationCurve curve;
  for (size_t i = 0; i < json.size(); ++i) {
    const Json& k = json[i];
    const std::string which = "key " + std::to_string(i);
    Keyframe key;
    if (k.is_array()) {
      if (k.size() != 2 && k.size() != 4)
        return fail(which + " should be [time, value] or [time, value, inTangent, outTangent]");
      // The last two stay 0 when the key gives no tangents.
      float f[4] = {0, 0, 0, 0};
      for (size_t j = 0; j < k.size(); ++j) {
        if (!k[j].is_number()) return fail(which + " should hold numbers");
        f[j] = k[j].get<float>();
      }
      key = {f[0], f[1], f[2], f[3]};
    } else if (k.is_object()) {
      if (!k.contains("time") || !k.contains("value"))
        return fail(which + " needs a \"time\" and a \"value\"");
      // The two arrays run in step. An absent tangent keeps the Keyframe default of 0.
      float* fields[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
      const char* names[] = {"time", "value", "inTangent", "outTangent"};
      for (int j = 0; j < 4; ++j) {
        auto it = k.find(names[j]);
        if (it == k.end()) continue;
        if (!it->is_number()) return fail(which + ": \"" + names[j] + "\" should be a number");
        *fields[j] = it->get<float>();
      }
    } else {
      return fail(which + " should be a list or an object");
    }
    // A NaN time would break the sort order. Tangents are not tested, since an infinite one is a
    // legal step.
    if (!std::isfinite(key.time) || !std::isfinite(key.value))
      return fail(which + " needs a finite time and value");
    // A repeated time is an error here, whereas the constructor drops the later key silently.
    if (curve.AddKey(key) < 0) return fail(which + " repeats the time of another key");
  }
  return curve;
}

}  // namespace platform

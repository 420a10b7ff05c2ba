#pragma once
// Keyframed curves: a value that changes smoothly over a range of times (how much of each
// trophic level survives on a damaged reef). Between two neighbouring keys the curve is a cubic
// Hermite spline using the left key's out-tangent and the right key's in-tangent, each scaled by
// the time between the keys. Before the first key and after the last the curve holds the end
// key's value; a curve of one key is constant; a curve without keys is 0. An infinite tangent
// makes a step: the segment holds the left key's value.
//
// JSON: [[time, value], [time, value, inTangent, outTangent], ...] or
//       [{"time": t, "value": v, "inTangent": a, "outTangent": b}, ...] (tangents default to 0).

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"

namespace platform {

/// @brief One key of a curve: a value at a time, with its slopes on either side.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  constexpr bool operator==(const Keyframe&) const = default;
};

/// @brief A curve through keys sorted by time.
class AnimationCurve {
 public:
  /// @brief A curve without keys (it evaluates to 0).
  AnimationCurve() = default;
  /// @brief A curve through `keys`, sorted by time; of keys at the same time the first stays.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// @brief A flat curve: keys (t0, value) and (t1, value).
  [[nodiscard]] static AnimationCurve Constant(float t0, float t1, float value);
  /// @brief A straight line from (t0, v0) to (t1, v1); one key when t0 equals t1.
  [[nodiscard]] static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// @brief Reads the JSON form; nothing (and the reason in `error`) when it is malformed.
  [[nodiscard]] static std::optional<AnimationCurve> FromJson(const Json& json,
                                                              std::string* error = nullptr);

  /// @brief The curve's value at `time`.
  [[nodiscard]] float Evaluate(float time) const;

  /// @brief Adds `key` in time order; its index, or -1 when a key at that time exists.
  int AddKey(Keyframe key);
  /// @brief Adds a key with flat tangents.
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  /// @brief Replaces key `index` by `key`, keeping time order; the key's new index, or -1 (and
  /// nothing changed) when the index is outside the curve or another key sits at that time.
  int MoveKey(int index, Keyframe key);
  /// @brief Removes key `index`; false when there is no such key.
  bool RemoveKey(int index);

  /// @brief The keys in time order. Do not store the reference across changes.
  [[nodiscard]] const std::vector<Keyframe>& keys() const noexcept { return keys_; }
  /// @brief The number of keys.
  [[nodiscard]] int length() const noexcept { return static_cast<int>(keys_.size()); }
  /// @brief Key `index`; throws std::out_of_range for an index outside the curve.
  [[nodiscard]] const Keyframe& operator[](int index) const { return keys_.at(index); }
  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace platform

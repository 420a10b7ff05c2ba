/*
 * Supplies wall-clock ticks and random draws, both of which can be overridden through state held
 * here. A fixed tick count or a queued value is answered first; otherwise the system clock or the
 * one shared generator is used. Value and OnUnitSphere draw through the float Range, so queued
 * floats reach them too.
 */
#include "platform/base/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <optional>
#include <random>

namespace platform {
namespace {

std::optional<int64_t> fixedTicks;
std::mt19937_64& Generator() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}
std::deque<int> queuedInts;
std::deque<float> queuedFloats;

}  // namespace

int64_t Clock::UtcTicks() {
  if (fixedTicks) return *fixedTicks;
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
  // One tick is 100 ns, so a second, 1,000,000,000 ns, adds 10,000,000 ticks.
  return kUnixEpochTicks + sinceEpoch.count() / 100;
}

void Clock::Fix(int64_t ticks) {
  fixedTicks = ticks;
}
void Clock::Unfix() {
  fixedTicks.reset();
}

int Random::Range(int minInclusive, int maxExclusive) {
  // A queued value is returned as it stands, not fitted to the range, and the generator does not
  // advance.
  if (!queuedInts.empty()) {
    const int v = queuedInts.front();
    queuedInts.pop_front();
    return v;
  }
  // The distribution needs its lower bound no higher than its upper one, so an empty range is
  // answered here: Range(3, 3) gives 3.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!queuedFloats.empty()) {
    const float v = queuedFloats.front();
    queuedFloats.pop_front();
    return v;
  }
  if (maxInclusive <= minInclusive) return minInclusive;
  // Both ends included: draw on a 2^24 grid across the closed interval.
  std::uniform_int_distribution<uint32_t> dist(0, 1u << 24);
  // A float holds every integer up to 2^24 exactly, so the top draw divides to exactly 1.
  const float f = static_cast<float>(dist(Generator())) / static_cast<float>(1u << 24);
  return minInclusive + (maxInclusive - minInclusive) * f;
}

float Random::Value() {
  return Range(0.0f, 1.0f);
}

Vector3 Random::OnUnitSphere() {
  // Equal bands of height hold equal areas of a sphere, so a uniform height and a uniform
  // angle give a uniform point.
  const float z = Range(-1.0f, 1.0f);
  const float angle = Range(0.0f, 2 * Mathf::PI);
  // A queued height beyond 1 would otherwise put a negative number under the root.
  const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
  return {ring * std::cos(angle), ring * std::sin(angle), z};
}

void Random::Seed(uint64_t seed) {
  // Leaves the queues alone: values still queued are answered before the reseeded generator.
  Generator().seed(seed);
}
void Random::QueueInts(std::vector<int> values) {
  queuedInts.insert(queuedInts.end(), values.begin(), values.end());
}
void Random::QueueFloats(std::vector<float> values) {
  queuedFloats.insert(queuedFloats.end(), values.begin(), values.end());
}
void Random::ClearQueues() {
  queuedInts.clear();
  queuedFloats.clear();
}

}  // namespace platform

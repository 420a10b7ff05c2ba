/*
 * Steps a looping frame number from the frame time; a frame count or rate of zero or less leaves
 * it unchanged.
 */
#include "platform/Caustics.h"

#include <cmath>

#include "platform/Projector.h"
#include "platform/Settings.h"
#include "platform/Time.h"

namespace platform {

Projector* Caustics::projector() const {
  return GetComponent<Projector>();
}

void Caustics::Update() {
  if (frameCount <= 0 || framesPerSecond <= 0) return;
  const float loopLength = static_cast<float>(frameCount) / framesPerSecond;
  // 16 frames at 8 per second loop every 2 seconds; wrapping keeps the clock small, so it loses no
  // precision over time.
  clock_ = std::fmod(clock_ + Time::deltaTime(), loopLength);
  frame_ = static_cast<int>(clock_ * framesPerSecond) % frameCount;
}

void Caustics::Configure(const Settings& s) {
  framesPerSecond = s.Float("framesPerSecond", framesPerSecond);
  frameCount = s.Int("frameCount", frameCount);
}

}  // namespace platform

/*
 * Steps through a loop of pictures by game time.
 */
#include "platform/render/Caustics.h"
#include "platform/core/ComponentRegistry.h"

#include <cmath>

#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/render/Projector.h"

namespace platform {

REEFSCOPE_COMPONENT(Caustics);

Projector* Caustics::projector() const {
  return GetComponent<Projector>();
}

void Caustics::Update() {
  if (frameCount <= 0 || framesPerSecond <= 0) return;
  const float loopLength = static_cast<float>(frameCount) / framesPerSecond;
  // Wrapping keeps the clock small, so it loses no precision over a long run. With 16 frames at 30
  // per second the loop lasts about 0.533 seconds, and a clock of 0.5 shows frame 15.
  clock_ = std::fmod(clock_ + Time::deltaTime(), loopLength);
  frame_ = static_cast<int>(clock_ * framesPerSecond) % frameCount;
}

void Caustics::Configure(const Settings& s) {
  framesPerSecond = s.Float("framesPerSecond", framesPerSecond);
  frameCount = s.Int("frameCount", frameCount);
}

}  // namespace platform

#include "session/TimeTracker.h"

#include <cmath>

#include "platform/core/Time.h"

namespace Tidemark {
namespace {

int32_t Floor(float v) {
  return static_cast<int32_t>(std::floor(v));
}

}  // namespace

void TimeTracker::UpdateTimer() {
  currentTime += platform::Time::deltaTime();
}

int32_t TimeTracker::MinutesLeft() const {
  return Floor((timeLimit - currentTime) / 60.0f);
}

// fmod keeps the sign of the time left, so an overrun of 5 s reads −5, not 55.
int32_t TimeTracker::SecondsLeft() const {
  return Floor(std::fmod(timeLimit - currentTime, 60.0f));
}

int32_t TimeTracker::Hours() const {
  return Floor(currentTime / 60.0f / 60.0f);
}

int32_t TimeTracker::Minutes() const {
  return Floor(currentTime / 60.0f);
}

int32_t TimeTracker::Seconds() const {
  return Floor(std::fmod(currentTime, 60.0f));
}

}  // namespace Tidemark

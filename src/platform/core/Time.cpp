/*
 * Holds the frame clock in one state shared by the whole program, which BeginFrame moves on and
 * the getters read. A new time scale shows in timeScale at once but affects deltaTime from the
 * next BeginFrame.
 */
#include "platform/core/Time.h"

namespace platform {
namespace {

struct Clock {
  // Totals are doubles so that short frames still add up accurately after a long run.
  double time = 0, unscaledTime = 0;
  float delta = 0, unscaledDelta = 0;
  float scale = 1;
  float fixedStep = 0.02f;
  int64_t frames = 0;
} state;

}  // namespace

float Time::time() noexcept {
  return static_cast<float>(state.time);
}
float Time::deltaTime() noexcept {
  return state.delta;
}
float Time::unscaledTime() noexcept {
  return static_cast<float>(state.unscaledTime);
}
float Time::unscaledDeltaTime() noexcept {
  return state.unscaledDelta;
}
float Time::realtimeSinceStartup() noexcept {
  return static_cast<float>(state.unscaledTime);
}
float Time::timeScale() noexcept {
  return state.scale;
}
void Time::SetTimeScale(float scale) noexcept {
  state.scale = scale < 0 ? state.scale : scale;
}
int64_t Time::frameCount() noexcept {
  return state.frames;
}
float Time::fixedDeltaTime() noexcept {
  return state.fixedStep;
}
void Time::SetFixedDeltaTime(float step) noexcept {
  if (step > 0) state.fixedStep = step;
}

void Time::BeginFrame(EngineKey, float realDelta) noexcept {
  if (realDelta < 0) realDelta = 0;
  ++state.frames;
  state.unscaledDelta = realDelta;
  state.unscaledTime += realDelta;
  // At scale 0.5, a real frame of 0.02 s moves the game clock by 0.01 s.
  state.delta = realDelta * state.scale;
  state.time += state.delta;
}

// The time scale and the fixed step return to their defaults too.
void Time::Reset(EngineKey) noexcept {
  state = Clock{};
}

}  // namespace platform

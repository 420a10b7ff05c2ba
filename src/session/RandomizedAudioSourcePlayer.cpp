/*
 * Repeats a sound through a coroutine that waits a random time, varies the source and plays it.
 * Configure supplies the ranges, Awake keeps the source's own pitch, volume and pan as centres and
 * starts the loop, and Play draws new values around those centres. Without a source Awake starts
 * no loop and Play does nothing.
 */
#include "session/RandomizedAudioSourcePlayer.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(RandomizedAudioSourcePlayer);

void RandomizedAudioSourcePlayer::Configure(const platform::Settings& s) {
  initialDelay = s.Bool("initialDelay", initialDelay);
  const platform::Vector2 range = s.Vec2("loopTimeRange", loopTimeRange);
  // A negative wait means nothing; the shortest interval is no wait at all.
  loopTimeRange = {std::max(0.0f, range.x), std::max(0.0f, range.y)};
  pitchDeviation = s.Float("pitchDeviation", pitchDeviation);
  volumeDeviation = s.Float("volumeDeviation", volumeDeviation);
  stereoPanDeviation = s.Float("stereoPanDeviation", stereoPanDeviation);
  if (s.Has("audioSource")) audioSource = s.Get<platform::AudioSource>("audioSource");
}

void RandomizedAudioSourcePlayer::Awake() {
  if (!audioSource) audioSource = GetComponent<platform::AudioSource>();
  platform::AudioSource* source = audioSource.get();
  if (!source) {
    platform::Log::Warning("RandomizedAudioSourcePlayer on '" + gameObject().Path() +
                           "' has no audio source to play");
    return;
  }
  // Each play is one pass of the clip; the intervals make the repeats.
  source->loop = false;
  // Taken once, before the first Play overwrites them; drawing around the source's current values
  // instead would let the sound drift further with each play.
  originalPitch = source->pitch;
  originalVolume = source->volume;
  originalStereoPan = source->panStereo;
  StartCoroutine(PlayLoop());
}

void RandomizedAudioSourcePlayer::Play() {
  platform::AudioSource* source = audioSource.get();
  if (!source) return;
  // With a source pitch of 1 and the default deviation of 0.05, the draw lies between 0.95 and
  // 1.05.
  source->pitch =
      platform::Random::Range(originalPitch - pitchDeviation, originalPitch + pitchDeviation);
  source->volume =
      platform::Random::Range(originalVolume - volumeDeviation, originalVolume + volumeDeviation);
  source->panStereo = platform::Random::Range(originalStereoPan - stereoPanDeviation,
                                              originalStereoPan + stereoPanDeviation);
  source->Play();
}

platform::Routine RandomizedAudioSourcePlayer::PlayLoop() {
  // Without the initial delay the first play comes here, before any wait.
  if (!initialDelay) {
    if (!isActiveAndEnabled()) co_return;
    Play();
  }
  while (true) {
    // A new interval is drawn for each round, between 6 and 8 seconds by default; the clip's
    // length plays no part in it.
    co_await platform::WaitForSeconds{platform::Random::Range(loopTimeRange.x, loopTimeRange.y)};
    // Switched off at a play moment: the ambience ends for good.
    if (!isActiveAndEnabled()) co_return;
    Play();
  }
}

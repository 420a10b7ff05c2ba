/*
 * Plays the diver's breathing on a loop and two alarm sounds on request. Configure fills in
 * sources, clips and timing, Awake records the sources' own pitches and starts the Breathe
 * routine, and Breathe calls Play once per interval. Play and the alarm methods are also
 * registered as handlers, so a breath can be triggered outside the rhythm. A missing source leaves
 * its sound out and the rest goes on.
 */
#include "dive/OxygenMask.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Clock.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(OxygenMask);
REEFSCOPE_HANDLER(OxygenMask, Play);
REEFSCOPE_HANDLER(OxygenMask, PlayDecompression);
REEFSCOPE_HANDLER(OxygenMask, PlayWarning);

namespace {

using ClipPtr = std::shared_ptr<const platform::AudioClip>;

ClipPtr ClipSetting(const platform::Settings& s, const char* key, ClipPtr current) {
  auto clip = platform::Assets::FromSetting<const platform::AudioClip>(s, key);
  // Without a clip from the setting, the current one stays.
  return clip ? clip : current;
}

void PlayClip(platform::AudioSource* source, const ClipPtr& clip) {
  if (!source) return;
  // Assigned on each call, so both alarms may share one source.
  source->clip = clip;
  source->Play();
}

}  // namespace

void OxygenMask::Configure(const platform::Settings& s) {
  if (s.Has("breathingSource")) breathingSource = s.Get<platform::AudioSource>("breathingSource");
  breathingPitchDeviation = s.Float("breathingPitchDeviation", breathingPitchDeviation);
  if (s.Has("bubblesSource")) bubblesSource = s.Get<platform::AudioSource>("bubblesSource");
  bubblesPitchDeviation = s.Float("bubblesPitchDeviation", bubblesPitchDeviation);
  if (s.Has("bubblesClips")) {
    // A given list replaces the old one entirely. Names that load nothing are skipped, so the list
    // holds no null clips.
    bubblesClips.clear();
    for (const std::string& name : s.Strings("bubblesClips"))
      if (auto clip = platform::Assets::Load<const platform::AudioClip>(name))
        bubblesClips.push_back(clip);
  }
  if (s.Has("decompressionSource"))
    decompressionSource = s.Get<platform::AudioSource>("decompressionSource");
  decompressionClip = ClipSetting(s, "decompressionClip", decompressionClip);
  if (s.Has("warningSource")) warningSource = s.Get<platform::AudioSource>("warningSource");
  warningClip = ClipSetting(s, "warningClip", warningClip);
  const platform::Vector2 range = s.Vec2("loopTimeRange", loopTimeRange);
  // A negative wait means nothing: the shortest interval is no wait at all.
  loopTimeRange = {std::max(0.0f, range.x), std::max(0.0f, range.y)};
  initialDelay = s.Bool("initialDelay", initialDelay);
}

void OxygenMask::Awake() {
  // Each breath is one pass of its clip; the intervals between breaths make the rhythm.
  if (platform::AudioSource* breathing = breathingSource.get()) {
    // Recorded before the first breath, because Play overwrites the source's pitch.
    originalBreathingPitch = breathing->pitch;
    breathing->loop = false;
  }
  if (platform::AudioSource* bubbles = bubblesSource.get()) {
    originalBubblesPitch = bubbles->pitch;
    bubbles->loop = false;
  }
  StartCoroutine(Breathe());
}

void OxygenMask::Play() {
  if (platform::AudioSource* breathing = breathingSource.get()) {
    // Drawn around the recorded pitch, not the current one, so the variations never add up: with 1
    // and 0.03 each breath lies between 0.97 and 1.03.
    breathing->pitch = platform::Random::Range(originalBreathingPitch - breathingPitchDeviation,
                                               originalBreathingPitch + breathingPitchDeviation);
    breathing->Play();
  }
  if (platform::AudioSource* bubbles = bubblesSource.get()) {
    bubbles->pitch = platform::Random::Range(originalBubblesPitch - bubblesPitchDeviation,
                                             originalBubblesPitch + bubblesPitchDeviation);
    if (!bubblesClips.empty()) {
      const int last = static_cast<int>(bubblesClips.size()) - 1;
      // With three clips, last is 2: the draw runs from 0 towards 3, and the clamp holds the index
      // to 2 at most. An empty list leaves the source's own clip in place.
      bubbles->clip = bubblesClips[std::clamp(platform::Random::Range(0, last + 1), 0, last)];
    }
    bubbles->Play();
  }
}

void OxygenMask::PlayDecompression() {
  PlayClip(decompressionSource.get(), decompressionClip);
}

void OxygenMask::PlayWarning() {
  PlayClip(warningSource.get(), warningClip);
}

platform::Routine OxygenMask::Breathe() {
  if (initialDelay)
    co_await platform::WaitForSeconds(platform::Random::Range(loopTimeRange.x, loopTimeRange.y));
  while (true) {
    // Found switched off at a breath: the mask stays silent from now on.
    if (!isActiveAndEnabled()) co_return;
    Play();
    // The interval counts from the start of a breath, not from the end of its clip.
    co_await platform::WaitForSeconds(platform::Random::Range(loopTimeRange.x, loopTimeRange.y));
  }
}

/*
 * Tracks what a source would be playing by advancing a clip position on game time. Play rewinds
 * and notes the current frame; Update moves the position from a later frame on and, at the clip's
 * end, wraps it or stops. Playing and paused are never both set: Pause and UnPause swap one for
 * the other, while Play and Stop clear the pause.
 */
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

namespace platform {

REEFSCOPE_COMPONENT(AudioSource);

void AudioSource::Play() {
  time_ = 0;
  paused_ = false;
  // Without a clip the call still rewinds and ends a held sound, but does not count as a play.
  playing_ = clip != nullptr;
  if (!playing_) return;
  ++playCount;
  startFrame_ = Time::frameCount();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::Pause() {
  if (playing_) {
    playing_ = false;
    paused_ = true;
  }
}

void AudioSource::UnPause() {
  if (paused_) {
    paused_ = false;
    playing_ = true;
  }
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
  if (!shot) return;
  lastOneShot = std::move(shot);
  lastOneShotVolume = volumeScale;
  ++oneShotCount;
}

void AudioSource::SetTime(float seconds) {
  const float length = clip ? clip->length : 0;
  // With no clip the length is 0, so any position becomes 0.
  time_ = seconds < 0 ? 0 : (seconds > length ? length : seconds);
}

void AudioSource::Update() {
  if (!playing_ || !clip || Time::frameCount() == startFrame_) return;
  if (pitch <= 0) return;
  time_ += Time::deltaTime() * pitch;
  const float length = clip->length;
  if (time_ < length) return;
  if (!loop) {
    Stop();
  } else {
    // The overshoot is kept so that loops do not drift: 1.0 s into a 0.8 s clip goes on from 0.2.
    // A zero length is caught first, since fmod by zero gives NaN.
    time_ = length > 0 ? std::fmod(time_, length) : 0;
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::Configure(const Settings& s) {
  if (auto c = Assets::FromSetting<const AudioClip>(s, "clip")) clip = c;
  volume = s.Float("volume", volume);
  pitch = s.Float("pitch", pitch);
  panStereo = s.Float("panStereo", panStereo);
  loop = s.Bool("loop", loop);
  playOnAwake = s.Bool("playOnAwake", playOnAwake);
  mute = s.Bool("mute", mute);
  const std::string output = s.String("outputAudioMixerGroup");
  if (output.empty()) return;
  // Splits at the last slash, so a mixer name may hold slashes itself: "a/b/SFX" means group "SFX"
  // of mixer "a/b".
  const size_t slash = output.rfind('/');
  const std::string mixerName = slash == std::string::npos ? output : output.substr(0, slash);
  const std::string groupName = slash == std::string::npos ? "Master" : output.substr(slash + 1);
  auto mixer = Assets::Load<AudioMixer>(mixerName);
  if (!mixer) {
    s.Problem("outputAudioMixerGroup", "no audio mixer named '" + mixerName + "'");
    return;
  }
  outputAudioMixerGroup = mixer->FindGroup(groupName);
  if (!outputAudioMixerGroup)
    s.Problem("outputAudioMixerGroup",
              "the mixer '" + mixerName + "' has no group '" + groupName + "'");
}

}  // namespace platform

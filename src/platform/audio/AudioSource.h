#pragma once
// A sound emitter. Nothing is heard in a headless run, but the playing state is kept exactly:
// a played clip runs for its length, faster or slower with the pitch, on game time, so a
// paused game (time scale 0) holds it; a looping clip plays until stopped. Disabling the
// source (or hiding its object) stops it; enabling it plays the clip when `playOnAwake` is set.
//
// Settings: "clip" (a clip asset name), "volume" (1), "pitch" (1), "panStereo" (0),
// "loop" (false), "playOnAwake" (true), "mute" (false),
// "outputAudioMixerGroup" ("<mixer asset>/<group>", or just "<mixer asset>" for its Master).

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief Plays clips; tracks what plays and for how long.
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  /// @brief Playback speed: 2 plays a clip in half its length. 0 or less holds the sound.
  float pitch = 1;
  /// @brief Stereo position from -1 (left) to 1 (right).
  float panStereo = 0;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

  /// @brief Plays `clip` from its start (nothing when there is no clip).
  void Play();
  /// @brief Stops the clip and rewinds it.
  void Stop();
  /// @brief Holds the clip where it is; `UnPause` goes on from there.
  void Pause();
  /// @brief Goes on from where `Pause` held the clip.
  void UnPause();
  /// @brief Plays `shot` once over whatever plays, at `volumeScale` times the volume.
  /// Does not change `clip` or `isPlaying`.
  void PlayOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale = 1);

  /// @brief True while `clip` plays (one-shots are not counted).
  [[nodiscard]] bool isPlaying() const noexcept { return playing_; }
  /// @brief Seconds into the clip.
  [[nodiscard]] float time() const noexcept { return time_; }
  /// @brief Jumps to `seconds` into the clip (clamped to the clip).
  void SetTime(float seconds);

  /// @brief How many times `Play` started the clip (for tests and the transcript).
  int playCount = 0;
  /// @brief The last one-shot clip and its volume scale, and how many one-shots were played.
  std::shared_ptr<const AudioClip> lastOneShot;
  float lastOneShotVolume = 0;
  int oneShotCount = 0;

  void Configure(const Settings& s) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  int64_t startFrame_ = -1;  // the frame Play was called on: time runs from the next one
};

}  // namespace platform

#pragma once
// An ambient sound (a far-off whale, a passing boat) played again and again at random
// intervals, each time with its pitch, volume and stereo position slightly varied.
//
// Settings: "initialDelay" (true), "loopTimeRange" ([6, 8] seconds, negatives raised to 0),
// "pitchDeviation" (0.05), "volumeDeviation" (0.1), "stereoPanDeviation" (0), "audioSource"
// (path of the object whose AudioSource plays; default this object's).

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class AudioSource;
}

/// @brief Replays its audio source at random intervals with small variations.
class RandomizedAudioSourcePlayer : public platform::Component {
 public:
  bool initialDelay = true;                          ///< wait one interval before the first play
  platform::Vector2 loopTimeRange{6, 8};             ///< interval (x minimum, y maximum), seconds
  float pitchDeviation = 0.05f;                      ///< pitch varies this much either side
  float volumeDeviation = 0.1f;                      ///< volume varies likewise
  float stereoPanDeviation = 0;                      ///< stereo position varies likewise
  platform::Ref<platform::AudioSource> audioSource;  ///< what is played
  float originalPitch = 1;                           ///< centre of the pitch variation
  float originalVolume = 1;                          ///< centre of the volume variation
  float originalStereoPan = 0;                       ///< centre of the stereo variation

  /// @brief Plays the sound once with freshly drawn pitch, volume and stereo position.
  void Play();

  /// @brief Reads the settings; negative intervals become 0.
  void Configure(const platform::Settings& s) override;
  /// @brief Takes the source, stops it looping, remembers its values and starts playing.
  void Awake() override;

 private:
  platform::Routine PlayLoop();
};

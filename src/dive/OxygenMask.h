#pragma once
// The diver's mask: breathing with exhaled bubbles every few seconds of game time (so it is
// silent while the pause menu holds the game), each breath slightly varied in pitch, and on
// request a decompression or a warning sound. Switching the mask off ends its breathing for
// good; switching it back on does not start it again.
//
// Settings: "breathingSource", "bubblesSource", "decompressionSource", "warningSource" (paths
// of objects with an AudioSource), "breathingPitchDeviation" (0.03), "bubblesPitchDeviation"
// (0.03), "bubblesClips" (a list of clip asset names), "decompressionClip", "warningClip"
// (clip asset names), "loopTimeRange" ([6, 8] seconds between breaths, negatives raised to 0),
// "initialDelay" (true: wait one interval before the first breath).

#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class AudioSource;
struct AudioClip;
}  // namespace platform

/// @brief Breathing, bubbles and the mask's alarms.
class OxygenMask : public platform::Component {
 public:
  platform::Ref<platform::AudioSource> breathingSource;  ///< breathing
  float breathingPitchDeviation = 0.03f;                 ///< pitch spread of a breath
  platform::Ref<platform::AudioSource> bubblesSource;    ///< exhaled bubbles
  float bubblesPitchDeviation = 0.03f;                   ///< pitch spread of the bubbles
  std::vector<std::shared_ptr<const platform::AudioClip>> bubblesClips;  ///< one per breath
  platform::Ref<platform::AudioSource> decompressionSource;      ///< plays the decompression
  std::shared_ptr<const platform::AudioClip> decompressionClip;  ///< the decompression sound
  platform::Ref<platform::AudioSource> warningSource;            ///< plays the warning
  std::shared_ptr<const platform::AudioClip> warningClip;        ///< the warning sound
  platform::Vector2 loopTimeRange{6, 8};  ///< seconds between breaths (x minimum, y maximum)
  bool initialDelay = true;               ///< wait before the first breath
  float originalBreathingPitch = 1;       ///< the breathing source's pitch at creation
  float originalBubblesPitch = 1;         ///< the bubbles source's pitch at creation

  /// @brief One breath with bubbles, each at a freshly drawn pitch, the bubbles a random clip.
  void Play();
  /// @brief Plays the decompression sound.
  void PlayDecompression();
  /// @brief Plays the warning sound.
  void PlayWarning();

  void Configure(const platform::Settings& s) override;
  /// @brief Records the pitches, stops the sources looping and starts breathing.
  void Awake() override;

 private:
  platform::Routine Breathe();
};

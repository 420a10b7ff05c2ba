#pragma once
// The short sound of a tag, an observation or an equipment check: the reward sound, or the
// no-reward one. A burst of tags overlaps up to `maxConcurrentSources` sounds; the sources are
// made once, as children "Source 0", "Source 1", ... of this object, and reused. When every
// source is busy, source 0 is cut off and plays the new sound.
//
// Settings: "maxConcurrentSources" (3), "rewardClip", "noRewardClip" (clip asset names),
// "targetMixerGroup" ("<mixer asset>/<group>", or "<mixer asset>" for its Master), "volume" (1).

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
struct AudioClip;
struct AudioMixerGroup;
}  // namespace platform

/// @brief Plays tag sounds over a small set of reused sources.
class TagRewardSFXPlayer : public platform::Component {
 public:
  int maxConcurrentSources = 3;                                 ///< sounds that can play at once
  std::shared_ptr<const platform::AudioClip> rewardClip;        ///< a new organism tagged
  std::shared_ptr<const platform::AudioClip> noRewardClip;      ///< nothing gained
  std::shared_ptr<platform::AudioMixerGroup> targetMixerGroup;  ///< where the sounds go
  float volume = 1;                                             ///< playback volume

  /// @brief The sources made at creation, in index order. Do not store the reference.
  [[nodiscard]] const std::vector<platform::Ref<platform::AudioSource>>& Sources() const noexcept {
    return sources;
  }

  /// @brief Plays the reward clip (true) or the no-reward clip (false) on a free source, or on
  /// source 0 when all are busy.
  void Play(bool isReward);

  void Configure(const platform::Settings& s) override;
  /// @brief Makes the sources.
  void Awake() override;

 private:
  std::vector<platform::Ref<platform::AudioSource>> sources;
};

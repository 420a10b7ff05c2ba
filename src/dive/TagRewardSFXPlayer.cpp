/*
 * Plays one of two clips through a small pool of audio sources. Configure reads the clips, volume,
 * pool size and mixer route; Awake then builds the pool from them, so the settings must be in
 * place first. Play picks a source from the pool and loads it with the current clip, volume and
 * group each time.
 */
#include "dive/TagRewardSFXPlayer.h"

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(TagRewardSFXPlayer);

namespace {

// "<mixer>/<group>", or a mixer alone for its Master group; null (with the problem logged)
// when the scene names a mixer or group that does not exist.
std::shared_ptr<platform::AudioMixerGroup> GroupFromSetting(const platform::Settings& s,
                                                            const char* key) {
  const std::string route = s.String(key);
  if (route.empty()) return nullptr;
  // The last slash divides the route, so a mixer name may itself contain slashes: "Audio/Main/SFX"
  // gives mixer "Audio/Main" and group "SFX".
  const size_t slash = route.rfind('/');
  const std::string mixerName = slash == std::string::npos ? route : route.substr(0, slash);
  const std::string groupName = slash == std::string::npos ? "Master" : route.substr(slash + 1);
  auto mixer = platform::Assets::Load<platform::AudioMixer>(mixerName);
  if (!mixer) {
    s.Problem(key, "no audio mixer named '" + mixerName + "'");
    return nullptr;
  }
  auto group = mixer->FindGroup(groupName);
  if (!group) s.Problem(key, "the mixer '" + mixerName + "' has no group '" + groupName + "'");
  return group;
}

}  // namespace

void TagRewardSFXPlayer::Configure(const platform::Settings& s) {
  maxConcurrentSources = s.Int("maxConcurrentSources", maxConcurrentSources);
  // A clip that does not load leaves the earlier one in place.
  if (auto clip = platform::Assets::FromSetting<const platform::AudioClip>(s, "rewardClip"))
    rewardClip = clip;
  if (auto clip = platform::Assets::FromSetting<const platform::AudioClip>(s, "noRewardClip"))
    noRewardClip = clip;
  // An absent key keeps the current group, while an empty value clears it to null.
  if (s.Has("targetMixerGroup")) targetMixerGroup = GroupFromSetting(s, "targetMixerGroup");
  volume = s.Float("volume", volume);
}

void TagRewardSFXPlayer::Awake() {
  // A second call must not add another set of children. A pool size of 0 or less makes no sources,
  // and Play then stays silent.
  if (!sources.empty()) return;
  for (int i = 0; i < maxConcurrentSources; ++i) {
    platform::SceneObject& child =
        platform::SceneObject::Create("Source " + std::to_string(i), &gameObject());
    auto& source = child.AddComponent<platform::AudioSource>();
    source.playOnAwake = false;
    source.loop = false;
    source.outputAudioMixerGroup = targetMixerGroup;
    sources.emplace_back(&source);
  }
}

void TagRewardSFXPlayer::Play(bool isReward) {
  platform::AudioSource* chosen = nullptr;
  for (const auto& ref : sources) {
    platform::AudioSource* source = ref.get();
    if (source && !source->isPlaying()) {
      chosen = source;
      break;
    }
  }
  // Every source busy: the first one is cut off, so the newest tag is always heard.
  if (!chosen && !sources.empty()) chosen = sources.front().get();
  if (!chosen) return;
  // Set at each play because a source may last have held the other clip, and so that later changes
  // to the volume or group reach the next sound.
  chosen->clip = isReward ? rewardClip : noRewardClip;
  chosen->volume = volume;
  chosen->outputAudioMixerGroup = targetMixerGroup;
  chosen->Play();
}

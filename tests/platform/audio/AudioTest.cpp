// Sources, clips and the mixer: what plays for how long, on the game clock, and the decibel
// parameters the pause menu turns down.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "support/TempContent.h"

namespace platform {
namespace {

constexpr float kFrame = 0.25f;  // exact in binary, so lengths end on a known frame

// A clip is only a name and a length here; the tests measure playing time and need no samples.
std::shared_ptr<const AudioClip> Clip(float length) {
  return std::make_shared<AudioClip>(AudioClip{"Clip", length});
}

class AudioTest : public ::testing::Test {
 protected:
  // Each source gets its own object and is returned stopped, so a test decides when Play is
  // called.
  AudioSource& Source(float length, float pitch = 1, bool loop = false) {
    auto& s = SceneObject::Create("Speaker").AddComponent<AudioSource>();
    s.clip = Clip(length);
    s.pitch = pitch;
    s.loop = loop;
    return s;
  }
  Engine engine;
};

struct PlayCase {
  float length, pitch;
  bool loop;
  int frames;
  bool playing;
  float time;
};

class PlayingState : public AudioTest, public ::testing::WithParamInterface<PlayCase> {};

// Play takes effect at once, even for a clip of length 0, which then ends on the first frame. A
// source that ran out reports time 0, not the clip's length.
TEST_P(PlayingState, RunsForTheClipLengthOverPitchOnGameTime) {
  const PlayCase& c = GetParam();
  AudioSource& s = Source(c.length, c.pitch, c.loop);
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  engine.RunFrames(c.frames, kFrame);
  EXPECT_EQ(s.isPlaying(), c.playing);
  EXPECT_FLOAT_EQ(s.time(), c.time);
}

// Each frame adds 0.25 s times the pitch: at pitch 0.5 seven frames give 0.875, and the eighth
// reaches 1 and stops. The looping case passes the end and wraps, 5 x 0.25 - 1 = 0.25.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayingState,
    ::testing::Values(PlayCase{1, 1, false, 3, true, 0.75f}, PlayCase{1, 1, false, 4, false, 0},
                      PlayCase{1, 2, false, 1, true, 0.5f}, PlayCase{1, 2, false, 2, false, 0},
                      PlayCase{1, 0.5f, false, 7, true, 0.875f},
                      PlayCase{1, 0.5f, false, 8, false, 0}, PlayCase{1, 1, true, 5, true, 0.25f},
                      PlayCase{0, 1, false, 1, false, 0}));

TEST_F(AudioTest, APausedGameHoldsTheSoundAndResumingGoesOn) {
  AudioSource& s = Source(1);
  s.Play();
  engine.RunFrames(2, kFrame);
  // Half the clip is left. Twenty paused frames use none of it, so two frames after resuming are
  // just enough to end it.
  Time::SetTimeScale(0);
  engine.RunFrames(20, kFrame);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.5f);
  Time::SetTimeScale(1);
  engine.RunFrames(2, kFrame);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, TheFrameThatStartsASoundDoesNotCountTowardsIt) {
  struct Starter : Component {
    AudioSource* source = nullptr;
    void Update() override {
      if (Time::frameCount() == 2) source->Play();
    }
  };
  // The starter updates before the source, so the source sees the new sound in that frame.
  auto& obj = SceneObject::Create("Speaker");
  // Adding the starter first makes it update first. Swapped, the source would have updated before
  // Play was called, and the test would prove nothing about the starting frame.
  auto& starter = obj.AddComponent<Starter>();
  auto& s = obj.AddComponent<AudioSource>();
  s.clip = Clip(0.5f);
  starter.source = &s;
  engine.RunFrames(2, kFrame);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0);
  engine.Tick(kFrame);
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  engine.Tick(kFrame);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, OneShotsAreRecordedWithoutTouchingTheClip) {
  AudioSource& s = Source(1);
  auto reward = Clip(0.8f);
  s.PlayOneShot(reward, 0.5f);
  // A null one-shot is ignored: the count stays 1 and the last clip stays the reward. One-shots
  // leave isPlaying and playCount alone, which follow the source's own clip.
  s.PlayOneShot(nullptr);
  EXPECT_EQ(s.oneShotCount, 1);
  EXPECT_EQ(s.lastOneShot, reward);
  EXPECT_FLOAT_EQ(s.lastOneShotVolume, 0.5f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.playCount, 0);
}

TEST_F(AudioTest, StopPauseAndHidingEndOrHoldTheSound) {
  AudioSource& s = Source(2);
  s.Play();
  engine.Tick(kFrame);
  // Pause makes isPlaying false but keeps the position, so the two frames add nothing and UnPause
  // goes on at 0.25. Hiding the object stops the sound.
  s.Pause();
  engine.RunFrames(2, kFrame);
  EXPECT_FALSE(s.isPlaying());
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  s.clip = nullptr;
  s.Play();
  EXPECT_FALSE(s.isPlaying());  // nothing to play
}

TEST_F(AudioTest, MixerParametersAreExposedDecibelsOnly) {
  // Only names listed in the last argument can be set or read. A failed GetFloat leaves the
  // caller's variable alone, which the 99 makes visible, and ClearFloat brings back the value
  // given to Make, here 0. Master is put in front of the groups asked for.
  auto mixer = AudioMixer::Make("Main", {"SFX", "Ambient"},
                                {{"Ambient SFX - Volume", 0}, {"SFX - Volume", 0}});
  float v = 99;
  EXPECT_TRUE(mixer->SetFloat("Ambient SFX - Volume", -20));
  EXPECT_TRUE(mixer->GetFloat("Ambient SFX - Volume", &v));
  EXPECT_FLOAT_EQ(v, -20);
  EXPECT_FALSE(mixer->SetFloat("Music - Volume", -80));
  v = 99;
  EXPECT_FALSE(mixer->GetFloat("Music - Volume", &v));
  EXPECT_FLOAT_EQ(v, 99);  // untouched
  EXPECT_TRUE(mixer->ClearFloat("Ambient SFX - Volume"));
  EXPECT_TRUE(mixer->GetFloat("Ambient SFX - Volume", &v));
  EXPECT_FLOAT_EQ(v, 0);
  EXPECT_EQ(mixer->GroupNames(), (std::vector<std::string>{"Master", "SFX", "Ambient"}));
}

TEST_F(AudioTest, AGroupKeepsItsMixerAlive) {
  std::shared_ptr<AudioMixerGroup> group;
  {
    auto mixer = AudioMixer::Make("Main", {"SFX"}, {{"SFX - Volume", 0}});
    // The block's end drops the local pointer to the mixer. The group has to keep the mixer alive,
    // or the audioMixer pointer used afterwards would dangle.
    group = mixer->FindGroup("SFX");
    EXPECT_EQ(mixer->FindGroup("Voices"), nullptr);
  }
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->name, "SFX");
  EXPECT_TRUE(group->audioMixer->SetFloat("SFX - Volume", -80));
}

TEST(AudioScene, SourcesReadClipsAndMixerGroupsAndShareTheMixer) {
  testing::TempContent content;
  content.Data("audio", R"({"clips": {"Breathing": 4}})");
  content.Data("DiveMixer", R"({"kind": "AudioMixer", "groups": ["SFX", "Ambient"],
                                "parameters": {"Ambient SFX - Volume": 0}})");
  content.Scene("Reef", R"({"objects": [
    {"name": "Mask", "components": [{"type": "AudioSource", "clip": "Breathing", "loop": true,
       "pitch": 1.5, "volume": 0.5, "outputAudioMixerGroup": "DiveMixer/Ambient"}]},
    {"name": "Buoy", "components": [{"type": "AudioSource", "playOnAwake": false,
       "outputAudioMixerGroup": "DiveMixer/Choir"}]}]})");
  Engine engine;
  LogCapture log;
  SceneManager::LoadScene("Reef");
  // A group setting reads as mixer asset, slash, group name. The pointer comparison below shows
  // that the source and Assets::Load share one mixer, so a parameter set through either reaches
  // both. A missing group is logged and left null while the Buoy still loads.
  auto* mask = SceneObject::Find("Mask")->GetComponent<AudioSource>();
  auto* buoy = SceneObject::Find("Buoy")->GetComponent<AudioSource>();
  ASSERT_NE(mask->clip, nullptr);
  EXPECT_FLOAT_EQ(mask->clip->length, 4);
  EXPECT_TRUE(mask->isPlaying());  // plays on awake
  EXPECT_TRUE(mask->loop);
  EXPECT_FLOAT_EQ(mask->pitch, 1.5f);
  ASSERT_NE(mask->outputAudioMixerGroup, nullptr);
  EXPECT_EQ(mask->outputAudioMixerGroup->name, "Ambient");
  EXPECT_EQ(mask->outputAudioMixerGroup->audioMixer, Assets::Load<AudioMixer>("DiveMixer").get());
  EXPECT_FALSE(buoy->isPlaying());
  EXPECT_EQ(buoy->outputAudioMixerGroup, nullptr);
  EXPECT_TRUE(
      log.Contains("object 'Buoy', setting 'outputAudioMixerGroup': the mixer "
                   "'DiveMixer' has no group 'Choir'"));
}

}  // namespace
}  // namespace platform

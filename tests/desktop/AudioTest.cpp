// Sound: the generated clips load at their lengths, a missing clip is silence and a warning,
// and the scene's audio sources become voices that start, stop and play one-shots. The audio
// device is SDL's dummy one, so the test runs on machines without sound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/DesktopAudio.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace {

const std::string kAudio = std::string(REEFSCOPE_SOURCE_DIR) + "/content/audio";

TEST(DesktopAudioTest, GeneratedClipsLoadAtTheLengthTheirAssetsGive) {
  const struct {
    const char* name;
    float seconds;
  } clips[] = {{"TagReward", 0.8f}, {"KeyboardKeyClick", 0.06f}, {"Breathing", 2.4f}};
  for (const auto& c : clips) {
    std::string error;
    auto samples = desktop::DesktopAudio::LoadWav(kAudio + "/" + c.name + ".wav", 48000, &error);
    ASSERT_TRUE(samples) << error;
    EXPECT_NEAR(static_cast<float>(samples->frames()) / 48000, c.seconds, 0.01f) << c.name;
  }
  std::string error;
  EXPECT_FALSE(desktop::DesktopAudio::LoadWav(kAudio + "/Whalesong.wav", 48000, &error));
  EXPECT_NE(error.find("Whalesong.wav"), std::string::npos) << error;
}

TEST(DesktopAudioTest, SourcesBecomeVoicesThatPlayStopAndPlayOneShots) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::Application::SetContentRoot(std::string(REEFSCOPE_SOURCE_DIR) + "/content");
  platform::Engine engine;
  platform::LogCapture log;
  desktop::DesktopAudio audio(kAudio);
  if (!audio.open()) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
  platform::SceneObject& o = platform::SceneObject::Create("Reef Ambience");
  auto& source = o.AddComponent<platform::AudioSource>();
  source.clip = platform::Assets::Load<const platform::AudioClip>("ReefAmbience");
  ASSERT_TRUE(source.clip);
  source.loop = true;
  source.Play();
  engine.Tick(1.0f / 60);
  audio.Update();
  EXPECT_EQ(audio.playingVoices(), 1);
  source.PlayOneShot(platform::Assets::Load<const platform::AudioClip>("TagReward"));
  audio.Update();
  EXPECT_EQ(audio.playingVoices(), 2);
  source.Stop();
  audio.Update();
  EXPECT_EQ(audio.playingVoices(), 1) << "the one-shot plays on";
  // A clip whose file is missing plays silent, and says so once.
  auto ghost = std::make_shared<platform::AudioClip>();
  ghost->name = "Whalesong";
  ghost->length = 2;
  source.clip = ghost;
  source.Play();
  audio.Update();
  audio.Update();
  EXPECT_TRUE(log.Contains("Whalesong.wav"));
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1u);
}

}  // namespace

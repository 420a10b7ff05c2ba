// Point popups (what they show, how they rise, fade and go), the popup service, the tag sound
// player's reused sources, and the oxygen mask's breathing on game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "SceneText.h"
#include "dive/OxygenMask.h"
#include "dive/PointPopup.h"
#include "dive/TagRewardSFXPlayer.h"
#include "dive/UIManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using platform::Vector3;

constexpr float kFrame = 0.25f;  // exact in binary: waits end on known frames

// A reef with a camera, the popup service, a hidden popup template whose pictures start as
// the template's own, a rock and one organism described by `organism`.
std::string PopupScene(const std::string& organism) {
  // `organism` is pasted straight after the displayName value, so it must be empty or begin with a
  // comma, as in `, "isAnimalia": true`. The camera is turned by 10 and 30 degrees so that a popup
  // which ignores it cannot pass the test of facing it.
  return R"([
  {"name": "Main Camera", "tag": "MainCamera", "rotation": [10, 30, 0],
   "components": [{"type": "Camera"}]},
  {"name": "Screen Canvas", "components": [{"type": "Canvas", "renderMode": "screen"},
                                           {"type": "RectTransform"}]},
  {"name": "UI", "components": [{"type": "UIManager", "pointPopupPrefab": "PopupTemplate"}]},
  {"name": "PopupTemplate", "active": false,
   "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "CanvasGroup"},
                  {"type": "PointPopup", "plantSprite": "plant", "venomousSprite": "venomous",
                   "vertebrateSprite": "vertebrate", "invertebrateSprite": "invertebrate",
                   "organismNameText": "./Name", "scoreImage": "./Score",
                   "additionalScoreImage": "./Extra", "numberText": "./Number"}],
   "children": [{"name": "Name", "components": [{"type": "Text"}]},
                {"name": "Score", "components": [{"type": "Image", "sprite": "template-first"}]},
                {"name": "Extra", "components": [{"type": "Image", "sprite": "template-second"}]},
                {"name": "Number", "components": [{"type": "Text"}]}]},
  {"name": "Rock", "position": [3, -6, 1]},
  {"name": "Organism", "position": [1, -4, 2],
   "components": [{"type": "TaggableOrganism", "displayName": "Reef creature")" +
         organism + R"(}]}
])";
}

// What a picture shows at one moment, copied out of the component. The sprite counts only when
// `drawn` is true.
struct Shown {
  bool drawn;
  std::string sprite;
};

Shown PictureOf(const platform::Ref<platform::Image>& image) {
  return {image->enabled(), image->sprite};
}

// One row of the table: the organism's settings and the amount go in, the two pictures and the
// number text are expected out.
struct CategoryCase {
  const char* flags;  // extra settings of the organism
  int amount;
  Shown first, second;
  const char* number;
};

class PopupCategories : public dive_test::SceneTest,
                        public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(PopupCategories, OrganismPopupShowsNameCategoryPicturesAndPoints) {
  const CategoryCase& c = GetParam();
  // Loaded here and not in SetUp, because each row describes a different organism.
  Load(PopupScene(c.flags));
  // With these flags an amount of 0 or less must read as "no points", while the Rock test below
  // passes false for all three and expects "+0" for -5.
  PointPopup* popup = UIManager::ShowPointPopup(c.amount, &Object("Organism"), true, true, true);
  ASSERT_NE(popup, nullptr);

  EXPECT_EQ(popup->organismNameText->text, "Reef creature");
  const Shown first = PictureOf(popup->scoreImage), second = PictureOf(popup->additionalScoreImage);
  EXPECT_EQ(first.drawn, c.first.drawn);
  // An undrawn picture may hold whatever sprite it had before, so the name is compared only for a
  // drawn one.
  if (c.first.drawn) {
    EXPECT_EQ(first.sprite, c.first.sprite);
  }
  EXPECT_EQ(second.drawn, c.second.drawn);
  if (c.second.drawn) {
    EXPECT_EQ(second.sprite, c.second.sprite);
  }
  EXPECT_EQ(popup->numberText->text, c.number);
  // Matters for the row with -5: the popup must not report a negative count.
  EXPECT_GE(popup->Points(), 0);
}

const Shown kHidden{false, ""};

// The amount is looked at before the category: the animal with -5 gets no pictures although its
// settings would give it one. Venomous animals show "invertebrate" first and "venomous" second,
// with or without isVertebrate; other animals get one picture, chosen by isVertebrate. An organism
// that is not an animal shows the plant.
INSTANTIATE_TEST_SUITE_P(
    Table, PopupCategories,
    ::testing::Values(
        CategoryCase{"", 0, kHidden, kHidden, R"(<size="18">no points</size>)"},
        CategoryCase{R"(, "isAnimalia": true, "isVertebrate": true)", -5, kHidden, kHidden,
                     R"(<size="18">no points</size>)"},
        CategoryCase{R"(, "isAnimalia": false)", 250, {true, "plant"}, kHidden, "+250"},
        CategoryCase{R"(, "isAnimalia": true, "isVenomous": true, "isVertebrate": true)",
                     1000,
                     {true, "invertebrate"},
                     {true, "venomous"},
                     "+1000"},
        CategoryCase{R"(, "isAnimalia": true, "isVenomous": true)",
                     1000,
                     {true, "invertebrate"},
                     {true, "venomous"},
                     "+1000"},
        CategoryCase{R"(, "isAnimalia": true, "isVertebrate": true)",
                     500,
                     {true, "vertebrate"},
                     kHidden,
                     "+500"},
        CategoryCase{R"(, "isAnimalia": true)", 1, {true, "invertebrate"}, kHidden, "+1"}));

class PopupTest : public dive_test::SceneTest {
 protected:
  void SetUp() override { Load(PopupScene(R"(, "isAnimalia": true)")); }
};

// Rock has no TaggableOrganism, so the popup falls back to the name of the object, and with no
// category to choose by, the pictures stay as the template had them.
TEST_F(PopupTest, PopupAtAnUntaggableTargetShowsItsNameKeepsThePicturesAndCountsNegativesAsZero) {
  PointPopup* popup = UIManager::ShowPointPopup(-5, &Object("Rock"), false, false, false);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->organismNameText->text, "Rock");
  EXPECT_EQ(popup->numberText->text, "+0");
  EXPECT_TRUE(popup->scoreImage->enabled());
  EXPECT_EQ(popup->scoreImage->sprite, "template-first");
  EXPECT_TRUE(popup->additionalScoreImage->enabled());
  EXPECT_EQ(popup->additionalScoreImage->sprite, "template-second");
  // The copy uses its own parts, never the template's.
  EXPECT_TRUE(Get<platform::Text>("PopupTemplate/Name").text.empty());
}

TEST_F(PopupTest, PopupRisesFiveUnitsFacingTheCameraFadesAndIsDestroyed) {
  engine->RunFrames(1, kFrame);
  PointPopup* popup = UIManager::ShowPointPopup(1000, &Object("Organism"), true, false, false);
  ASSERT_NE(popup, nullptr);
  // A Ref turns false once its object is destroyed, which is what ends the loop below. A plain
  // pointer would give no sign of that and would dangle.
  const platform::Ref<platform::SceneObject> object = &popup->gameObject();
  const platform::Ref<platform::CanvasGroup> group = popup->GetComponent<platform::CanvasGroup>();
  const float began = platform::Time::time();
  EXPECT_TRUE(object->activeInHierarchy());
  EXPECT_EQ(popup->StartPosition(), Vector3(1, -4, 2));

  const platform::Quaternion camera = platform::Camera::main()->transform().rotation();
  // The starting height of -100 lies below the organism at -4, so the first sample replaces it.
  float lastVisible = began, lastSeen = began, highest = -100;
  // The limit of 10 s keeps a popup that never goes away from hanging the test; the loop then ends
  // with `object` still set and the check after it fails.
  while (object && platform::Time::time() < began + 10) {
    const Vector3 at = object->transform().position();
    highest = std::max(highest, at.y);
    EXPECT_FLOAT_EQ(at.x, 1);
    EXPECT_FLOAT_EQ(at.z, 2);
    if (group->alpha > 0) lastVisible = platform::Time::time();
    // With frames of 0.25 s this covers the samples from 0 to 1.25 s, six in all, during which the
    // popup must not have begun to fade.
    if (platform::Time::time() - began < 1.5f) {
      EXPECT_FLOAT_EQ(group->alpha, 1);
    }
    lastSeen = platform::Time::time();
    // The camera stands still in this test, so the rotation read before the loop holds for every
    // frame.
    EXPECT_LT(platform::Quaternion::Angle(object->transform().rotation(), camera), 0.1f);
    engine->RunFrames(1, kFrame);
  }
  EXPECT_FALSE(object) << "the popup should destroy itself";
  // It starts at the organism's height of -4 and rises 5 units, so the top is at 1. The x and z
  // checks in the loop rule out any drift sideways.
  EXPECT_FLOAT_EQ(highest, -4 + 5);
  // At 0.25 s a frame, at least two frames must pass with alpha at 0 before the object disappears.
  EXPECT_GE(lastSeen - lastVisible, 0.5f) << "invisible for the last half second";
  EXPECT_LE(lastSeen - began, 3.5f);
  // The template waits, hidden, for the next popup.
  EXPECT_FALSE(Object("PopupTemplate").activeSelf());
}

TEST_F(PopupTest, PopupWithoutATargetOnlyWarnsAndLeavesNoCopy) {
  platform::LogCapture log;
  // Counted before the call and compared after a frame has run, so that a copy made and then
  // removed with a delay would not be mistaken for a leftover.
  const size_t roots = platform::SceneManager::GetActiveScene().rootCount();
  EXPECT_EQ(UIManager::ShowPointPopup(1000, nullptr, true, true, false), nullptr);
  engine->RunFrames(1, kFrame);
  EXPECT_TRUE(log.Has(platform::LogLevel::Warning,
                      "You must provide a valid non-null target Transform for the PointPopup to "
                      "be able to work properly."));
  EXPECT_EQ(platform::SceneManager::GetActiveScene().rootCount(), roots);
}

TEST_F(PopupTest, OneServicePerSceneAndAnUnloadedOneDoesNotCount) {
  UIManager* first = UIManager::Instance();
  ASSERT_EQ(first, &Get<UIManager>("UI"));
  EXPECT_EQ(UIManager::ScreenCanvas(), &Get<platform::RectTransform>("Screen Canvas"));

  // Additive loading keeps the first scene and its service alive. The newcomer must give way
  // together with its object, which leaves the scene Second without roots.
  Load(R"([{"name": "Second UI", "components": [{"type": "UIManager"}]}])", "Second",
       platform::LoadSceneMode::Additive);
  EXPECT_EQ(platform::SceneManager::GetSceneByName("Second")->rootCount(), 0u);
  EXPECT_EQ(UIManager::Instance(), first);

  // A single load replaces the scenes before it, so the old service is gone and the new one has to
  // be accepted. The canvas must not be remembered from the old scene either.
  Load(R"([{"name": "Next UI", "components": [{"type": "UIManager"}]}])", "Next");
  EXPECT_EQ(UIManager::Instance(), &Get<UIManager>("Next UI"));
  EXPECT_EQ(UIManager::ScreenCanvas(), nullptr) << "this scene has no Screen Canvas";
}

// Registers the clips and the mixer before any scene is loaded, because the scenes refer to them
// by name. The lengths of 1 s and 3 s decide which sources are free again in the test below.
class SoundTest : public dive_test::SceneTest {
 protected:
  void SetUp() override {
    Clip("Reward", 1);
    Clip("NoReward", 3);
    platform::Assets::Register<platform::AudioMixer>(
        "DiveMixer", platform::AudioMixer::Make("DiveMixer", {"SFX"}, {}));
  }
  static void Clip(const std::string& name, float length) {
    platform::Assets::Register<platform::AudioClip>(
        name, std::make_shared<platform::AudioClip>(platform::AudioClip{name, length}));
  }
  // Gives an empty name for a source without a clip, so the comparison fails cleanly where a null
  // clip would crash.
  static std::string ClipOf(const platform::AudioSource& s) { return s.clip ? s.clip->name : ""; }
};

TEST_F(SoundTest, TagSoundsReuseThreeSourcesAndAFourthCutsSourceZero) {
  Load(R"([{"name": "Player", "components": [{"type": "TagRewardSFXPlayer",
            "rewardClip": "Reward", "noRewardClip": "NoReward",
            "targetMixerGroup": "DiveMixer/SFX", "volume": 0.6}]}])");
  auto& player = Get<TagRewardSFXPlayer>("Player");
  ASSERT_EQ(player.Sources().size(), 3u);
  // The player makes its own sources as children named "Source 0" to "Source 2"; the scene text
  // does not list them. None may loop, as a looping source would never become free.
  for (int i = 0; i < 3; ++i) {
    auto& source = Get<platform::AudioSource>("Player/Source " + std::to_string(i));
    EXPECT_EQ(player.Sources()[i].get(), &source);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.loop);
    ASSERT_NE(source.outputAudioMixerGroup, nullptr);
    EXPECT_EQ(source.outputAudioMixerGroup->name, "SFX");
  }
  auto source = [&](int i) -> platform::AudioSource& { return *player.Sources()[i].get(); };

  // Sources are taken in order: the 3 s sound goes to source 0, the two 1 s sounds to sources 1
  // and 2.
  player.Play(false);
  player.Play(true);
  player.Play(true);
  // Five frames of 0.25 s make 1.25 s, past the 1 s clips but well within the 3 s one.
  engine->RunFrames(5, kFrame);  // the two reward sounds (1 s) are over, the other goes on
  player.Play(true);
  EXPECT_EQ(source(1).playCount, 2) << "a finished source is reused first";
  EXPECT_EQ(source(0).playCount, 1);

  player.Play(false);  // sources 0 and 1 busy, so source 2
  EXPECT_EQ(source(2).playCount, 2);
  // No frame has run since the last two calls, so nothing has finished. Source 0 starts over from
  // time 0 with the new clip, its 3 s sound lost.
  player.Play(true);  // all three busy: source 0 is cut off
  EXPECT_EQ(source(0).playCount, 2);
  EXPECT_EQ(ClipOf(source(0)), "Reward");
  EXPECT_FLOAT_EQ(source(0).time(), 0);
  EXPECT_FLOAT_EQ(source(0).volume, 0.6f);
  EXPECT_EQ(ClipOf(source(2)), "NoReward");
  EXPECT_EQ(player.gameObject().children().size(), 3u) << "no sources beyond the three";
}

// Not valid JSON until LoadMask replaces the word EXTRA. Both breathing sources are set to loop so
// that a test can see the mask turn this off, and the two alarms share one source.
constexpr const char* kMaskScene = R"([
  {"name": "Mask",
   "components": [{"type": "OxygenMask", "breathingSource": "./Breathing",
                   "bubblesSource": "./Bubbles", "bubblesClips": ["Bubbles A", "Bubbles B"],
                   "decompressionSource": "./Alarm", "decompressionClip": "Decompression",
                   "warningSource": "./Alarm", "warningClip": "Warning" EXTRA}],
   "children": [
     {"name": "Breathing", "components": [{"type": "AudioSource", "clip": "Breath",
                                           "pitch": 1.2, "loop": true, "playOnAwake": false}]},
     {"name": "Bubbles", "components": [{"type": "AudioSource", "pitch": 0.9, "loop": true,
                                         "playOnAwake": false}]},
     {"name": "Alarm", "components": [{"type": "AudioSource", "playOnAwake": false}]}]}
])";

class MaskTest : public SoundTest {
 protected:
  // Clips are registered before the scene that names them. `extra` goes inside the component's
  // settings and so must be empty or begin with a comma; the 5 is the length of the word EXTRA.
  // Tests that queue random values do so before calling this, since the mask's first wait is drawn
  // from the queue.
  void LoadMask(const std::string& extra = "") {
    for (const char* name : {"Breath", "Bubbles A", "Bubbles B", "Decompression", "Warning"})
      Clip(name, 2);
    std::string scene = kMaskScene;
    scene.replace(scene.find("EXTRA"), 5, extra);
    Load(scene);
  }
  // The queues outlive the engine, so values a test did not use up would otherwise be drawn by the
  // next one.
  void TearDown() override { platform::Random::ClearQueues(); }
  platform::AudioSource& breathing() { return Get<platform::AudioSource>("Mask/Breathing"); }
  platform::AudioSource& bubbles() { return Get<platform::AudioSource>("Mask/Bubbles"); }
  // The cast drops any part of a frame, so pass multiples of 0.25: 6.75 s gives 27 frames, but 0.3
  // s would give just one.
  void RunSeconds(float seconds) { engine->RunFrames(static_cast<int>(seconds / kFrame), kFrame); }
};

TEST_F(MaskTest, BreathesAtRandomIntervalsOfGameTimeWithVariedPitchAndBubbles) {
  // Used in this order: 7 s until the first breath, the breathing pitch, the bubbles pitch, then 6
  // s until the second breath. The queued 1 picks the second clip, "Bubbles B", as the index
  // counts from 0. Changing the order of draws in the mask breaks this test.
  platform::Random::QueueFloats({7, 1.21f, 0.88f, 6});
  platform::Random::QueueInts({1});
  LoadMask();
  EXPECT_FALSE(breathing().loop);
  EXPECT_FALSE(bubbles().loop);

  RunSeconds(6.75f);
  EXPECT_EQ(breathing().playCount, 0) << "the first breath waits 7 s";
  RunSeconds(0.25f);
  EXPECT_EQ(breathing().playCount, 1);
  EXPECT_FLOAT_EQ(breathing().pitch, 1.21f);
  EXPECT_FLOAT_EQ(bubbles().pitch, 0.88f);
  EXPECT_EQ(ClipOf(bubbles()), "Bubbles B");
  EXPECT_TRUE(bubbles().isPlaying());

  // 5.75 s is one frame short of the second wait of 6 s, which runs from the first breath.
  RunSeconds(5.75f);
  EXPECT_EQ(breathing().playCount, 1);
  RunSeconds(0.25f);
  EXPECT_EQ(breathing().playCount, 2);
}

// With a range of 1 to 1 the mask breathes each second. Every pitch must lie within 0.03 of the
// original 1.2 or 0.9; varying the previous pitch instead would let it wander off over 30 breaths.
// The extra 1e-5 allows for float rounding.
TEST_F(MaskTest, EveryBreathStaysNearThePitchTheSourcesHadAtCreation) {
  platform::Random::Seed(11);
  LoadMask(R"(, "loopTimeRange": [1, 1], "initialDelay": false)");
  for (int second = 0; second < 30; ++second) {
    EXPECT_NEAR(breathing().pitch, 1.2f, 0.03f + 1e-5f);
    EXPECT_NEAR(bubbles().pitch, 0.9f, 0.03f + 1e-5f);
    RunSeconds(1);
  }
  EXPECT_GE(breathing().playCount, 30);
}

TEST_F(MaskTest, SilentWhilePausedAndGoesOnWhenResumed) {
  platform::Random::QueueFloats({7});
  LoadMask();
  RunSeconds(1);
  platform::Time::SetTimeScale(0);
  // These 80 frames add no game time, so the wait stays at 1 s of its 7. After resuming, 5.75 s
  // brings it to 6.75 s, still silent, and the next frame completes it.
  RunSeconds(20);
  EXPECT_EQ(breathing().playCount, 0);
  platform::Time::SetTimeScale(1);
  RunSeconds(5.75f);
  EXPECT_EQ(breathing().playCount, 0);
  RunSeconds(0.25f);
  EXPECT_EQ(breathing().playCount, 1);
}

// The parameter selects the switch: true hides the whole object, false disables only the
// component. Both must end the breathing.
class MaskSwitchedOff : public MaskTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MaskSwitchedOff, StopsForGoodAndDoesNotStartAgain) {
  const bool hideObject = GetParam();
  LoadMask();
  auto& mask = Get<OxygenMask>("Mask");
  auto switchTo = [&](bool on) {
    if (hideObject)
      mask.gameObject().SetActive(on);
    else
      mask.SetEnabled(on);
  };
  RunSeconds(1);
  // Switched off during the first wait, before any breath. The 30 s after switching on again stay
  // silent, so the wait is neither resumed nor begun anew.
  switchTo(false);
  RunSeconds(10);
  switchTo(true);
  RunSeconds(30);
  EXPECT_EQ(breathing().playCount, 0);
}

INSTANTIATE_TEST_SUITE_P(ComponentOrObject, MaskSwitchedOff, ::testing::Bool());

TEST_F(MaskTest, AlarmsPlayTheirOwnClips) {
  LoadMask();
  auto& mask = Get<OxygenMask>("Mask");
  // Both alarms play through this one source, so the second call replaces the clip of the first
  // while it still sounds, and the source counts two plays.
  auto& alarm = Get<platform::AudioSource>("Mask/Alarm");
  mask.PlayWarning();
  EXPECT_EQ(ClipOf(alarm), "Warning");
  EXPECT_TRUE(alarm.isPlaying());
  mask.PlayDecompression();
  EXPECT_EQ(ClipOf(alarm), "Decompression");
  EXPECT_EQ(alarm.playCount, 2);
}

}  // namespace

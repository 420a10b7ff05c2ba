/*
 * Drives the selector list, hover captions, screen fader, hands and randomized sound player
 * through small scenes on a real engine. Scenes are built from JSON by Load or by hand with
 * SceneObject::Create, then moved along with Tick or RunFor, so frame order and elapsed time are
 * part of what is checked. Prefs, assets, queued random values and scene builders are static, so
 * the base fixture sets them up or clears them around each test. Anything a component reads while
 * waking, such as assets and queued random values, has to be in place before its object is loaded
 * or activated.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "session/ButtonHoverText.h"
#include "session/FaderObject3D.h"
#include "session/Hands.h"
#include "session/RandomizedAudioSourcePlayer.h"
#include "session/SelectorButton.h"
#include "session/SelectorView.h"

using namespace platform;

namespace {

// A selector with its template button parked in a hidden holder, as the menu scene has it.
constexpr const char* kSelectorScene = R"({"objects": [
  {"name": "Selector", "active": false,
   "components": [{"type": "SelectorView", "scrollerContent": "Selector/Scroller/Content",
                   "titleText": "Selector/Title", "prefab": "Templates/PlayerButton"}],
   "children": [
     {"name": "Title", "components": [{"type": "Text"}]},
     {"name": "Scroller", "children": [{"name": "Content"}]},
     {"name": "Back", "components": [{"type": "Button",
       "onClick": [{"target": "Selector", "method": "BackOrCloseClicked"}]}]}]},
  {"name": "Templates", "active": false, "children": [
    {"name": "PlayerButton", "position": [3, 4, 5], "rotation": [0, 30, 0],
     "components": [
       {"type": "Button", "colors": {"pressedColor": [0.1, 0.2, 0.3, 1], "fadeDuration": 0.25},
        "onClick": [{"target": ".", "method": "ButtonClick"}]},
       {"type": "SelectorButton", "text": "./Label"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "NAME"}]}]}]}
]})";

// Runs a function from inside a frame's Update, where game code normally runs.
class DuringFrame : public Component {
 public:
  // Runs once in the next Update and is then dropped; while it is empty, Update does nothing.
  std::function<void()> call;
  void Update() override {
    // The function is moved out and the member emptied before the call, so the function may set a
    // new one for the next frame without it being wiped afterwards. The explicit null is needed
    // because a moved-from std::function may still hold something.
    if (auto f = std::move(call)) {
      call = nullptr;
      f();
    }
  }
};

class WidgetsTest : public ::testing::Test {
 protected:
  // Prefs switch to memory before the engine exists, so nothing the engine runs touches stored
  // settings.
  void SetUp() override {
    Prefs::UseMemory();
    engine = std::make_unique<Engine>();
  }
  // The engine goes first, while the assets its objects may use are still registered. Clearing the
  // queues keeps draws left unused by one test from steering the next.
  void TearDown() override {
    engine.reset();
    Random::ClearQueues();
    Assets::Clear();
  }

  // A failed parse returns from Load alone and marks the test failed; the calling test carries on
  // without its scene.
  static void Load(const std::string& name, const char* text) {
    const auto doc = ParseJson(text);
    ASSERT_TRUE(doc);
    // The builder holds its own copy of the parsed document and name. It is dropped right after
    // LoadScene, so Load relies on the scene being built before that call returns.
    SceneManager::RegisterBuilder(name,
                                  [doc, name](Scene& s) { SceneLoader::Build(s, *doc, name); });
    SceneManager::LoadScene(name);
    SceneManager::ClearBuilders();
  }

  // Searches inactive objects too, because the selector starts hidden. The selector scene must be
  // loaded first, as the result is dereferenced unchecked.
  static SelectorView& Selector() {
    return *SceneObject::FindIncludingInactive("Selector")->GetComponent<SelectorView>();
  }
  // Lists the entries in child order at the moment of the call. The pointers go stale once the
  // list is cleared, so tests call this again instead of keeping an old result.
  static std::vector<SelectorButton*> Buttons() {
    std::vector<SelectorButton*> out;
    for (const auto& child : SceneObject::FindIncludingInactive("Content")->children())
      out.push_back(child->GetComponent<SelectorButton>());
    return out;
  }

  // Made anew in SetUp and destroyed in TearDown, so scene objects found by a test must not be
  // kept beyond it.
  std::unique_ptr<Engine> engine;
};

// Alpha is compared with 1 and expected.a is not read, so this suits opaque colours only.
void ExpectColour(Color actual, Color expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-6) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-6) << what;
  EXPECT_EQ(actual.a, 1) << what;
}

// ---- selector ----

TEST_F(WidgetsTest, SelectorButtonsAreColouredByPositionAndKeepTheTemplatesOtherStates) {
  Load("MainMenu", kSelectorScene);
  SelectorView& view = Selector();
  const char* names[] = {"ana", "ben", "cruz", "dee", "eli", "fay"};
  // The arguments are label, click data, colour number and click callback. Six entries run past
  // the four palette colours, which makes the numbers wrap.
  for (int i = 0; i < 6; ++i) view.AddContent(names[i], names[i], i, nullptr);
  view.Show("select who is playing...");

  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 6u);
  // The second number is the position modulo 4: position 4 gives 0 and position 5 gives 1.
  const std::vector<std::pair<int, int>> positionToColour = {
      {0, 0}, {2, 2}, {3, 3}, {4, 0}, {5, 1}};
  for (auto [position, colour] : positionToColour) {
    const Button& b = *buttons[position]->button;
    const std::string what = "button " + std::to_string(position);
    ExpectColour(b.colors.normalColor, SelectorButton::normalColors[colour], what);
    ExpectColour(b.colors.highlightedColor, SelectorButton::highlightedColors[colour], what);
    // Pressed colour and fade time come from the template's JSON; colouring an entry must replace
    // just the normal and highlighted states.
    EXPECT_EQ(b.colors.pressedColor, (Color{0.1f, 0.2f, 0.3f, 1})) << what;
    EXPECT_FLOAT_EQ(b.colors.fadeDuration, 0.25f) << what;
  }
  // Fixed byte values pin palette entry 2 itself; the loop above would still pass if the palette
  // changed.
  ExpectColour(buttons[2]->button->colors.normalColor, Color::FromBytes(170, 127, 205), "purple");
  ExpectColour(buttons[2]->button->colors.highlightedColor, Color::FromBytes(211, 192, 227),
               "pale purple");
  // In the order added, at the content's origin.
  EXPECT_EQ(buttons[4]->text->text, "ELI");
  // The template sits at (3, 4, 5) and is turned 30 degrees about y, so zero here shows that a
  // copy does not keep its template's placement.
  EXPECT_EQ(buttons[4]->transform().localPosition, Vector3::zero());
  EXPECT_NEAR(buttons[4]->transform().localEulerAngles().y, 0, 1e-4);
  // The template's holder is inactive, yet the copy is active because it hangs under Content and
  // Show has activated the selector.
  EXPECT_TRUE(buttons[4]->gameObject().activeInHierarchy());
  EXPECT_EQ(SceneObject::Find("Title")->GetComponent<Text>()->text, "SELECT WHO IS PLAYING...");
}

TEST_F(WidgetsTest, SelectorLabelIsShownInCapitalsAndTheClickDataComesBackUnchanged) {
  Load("MainMenu", kSelectorScene);
  SelectorView& view = Selector();
  std::vector<std::string> clicked;
  auto record = [&](const std::string& id) { clicked.push_back(id); };
  view.AddContent("lia reefton", "s-17aB", 0, record);
  // These names need Unicode case mapping: a byte-by-byte conversion would leave the accented
  // Latin, Cyrillic, Greek and Vietnamese letters in lower case.
  view.AddContent("josé ñúñez-ŀøpez", "Invalid VR experience code: AB3CD", 1, record);
  view.AddContent("Иван Петров", "s-ru", 2, record);
  view.AddContent("Σοφία Παπαδάκη", "s-el", 3, record);
  view.AddContent("Nguyễn Thị Đào", "s-vi", 4, record);
  view.Show("Pick who is playing, Ελένη");

  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_EQ(buttons[0]->text->text, "LIA REEFTON");
  EXPECT_EQ(buttons[1]->text->text, "JOSÉ ÑÚÑEZ-ĿØPEZ");
  EXPECT_EQ(buttons[2]->text->text, "ИВАН ПЕТРОВ");
  EXPECT_EQ(buttons[3]->text->text, "ΣΟΦΊΑ ΠΑΠΑΔΆΚΗ");
  EXPECT_EQ(buttons[4]->text->text, "NGUYỄN THỊ ĐÀO");
  EXPECT_EQ(SceneObject::Find("Title")->GetComponent<Text>()->text, "PICK WHO IS PLAYING, ΕΛΈΝΗ");
  EXPECT_TRUE(buttons[1]->button->Click());  // through the template's click binding
  EXPECT_TRUE(buttons[0]->button->Click());
  // The ids follow the order of the clicks, entry 1 and then entry 0, and keep their mixed case
  // although the labels were capitalised.
  EXPECT_EQ(clicked, (std::vector<std::string>{"Invalid VR experience code: AB3CD", "s-17aB"}));
}

TEST_F(WidgetsTest, SelectorNegativeColourNumberWrapsIntoThePalette) {
  Load("MainMenu", kSelectorScene);
  // In C++ -1 % 4 is -1, which would index before the palette, so the number has to be wrapped
  // upwards to 3.
  SelectorButton* b = Selector().AddContent("x", "x", -1, nullptr);
  ASSERT_TRUE(b);
  ExpectColour(b->button->colors.normalColor, SelectorButton::normalColors[3], "-1");
  b->ButtonClick();  // no callback: nothing happens
}

TEST_F(WidgetsTest, SelectorClearsAtOnceEvenFromItsOwnButtonsClick) {
  Load("MainMenu", kSelectorScene);
  SelectorView& view = Selector();
  view.AddContent("a", "1", 0, nullptr);
  view.AddContent("b", "2", 1, nullptr);
  // No tick follows before the count, so entries must leave Content within the call and not at the
  // end of the frame.
  view.ClearContents();
  EXPECT_TRUE(Buttons().empty());

  // "TRY AGAIN" style: the click itself rebuilds the list.
  std::vector<std::string> order;
  // The callback removes the very button whose click is running and then adds another, so the
  // click has to survive losing its own entry.
  view.AddContent("again", "again", 0, [&](const std::string&) {
    view.ClearContents();
    // The count is taken inside the click, so "cleared with 0" proves the old entry had already
    // left the list before the new one was added.
    order.push_back("cleared with " + std::to_string(Buttons().size()));
    view.AddContent("fresh", "f", 0, nullptr);
  });
  view.Show("t");
  auto& runner = SceneObject::Create("Runner").AddComponent<DuringFrame>();
  SelectorButton* first = Buttons()[0];
  // The click happens inside Update, where removal of objects may be put off until later in the
  // frame. The pointer is used for this one click and not after it.
  runner.call = [&] { first->button->Click(); };
  engine->Tick(0.1f);
  EXPECT_EQ(order, std::vector<std::string>{"cleared with 0"});
  ASSERT_EQ(Buttons().size(), 1u);
  EXPECT_EQ(Buttons()[0]->text->text, "FRESH");
  engine->Tick(0.1f);
  // After one more frame the first clone found anywhere, hidden ones included, is the new entry,
  // so the removed one is not lingering outside Content.
  EXPECT_EQ(SceneObject::FindIncludingInactive("PlayerButton(Clone)"), &Buttons()[0]->gameObject());
}

TEST_F(WidgetsTest, SelectorShowsHidesAndRunsItsBackActionWhenSet) {
  Load("MainMenu", kSelectorScene);
  SelectorView& view = Selector();
  view.Show("x");
  EXPECT_TRUE(view.gameObject().activeSelf());
  Button* back = SceneObject::Find("Back")->GetComponent<Button>();
  // Click returns true even though no back action is set, so its result does not tell whether an
  // action ran.
  EXPECT_TRUE(back->Click());  // no action yet: nothing happens
  int backs = 0;
  // Setting the action after Show is enough, because the scene's BackOrCloseClicked binding reads
  // it at the time of the click.
  view.clickedBackButton = [&] { ++backs; };
  back->Click();
  EXPECT_EQ(backs, 1);
  view.Hide();
  EXPECT_FALSE(view.gameObject().activeSelf());
}

// ---- hover caption ----

TEST_F(WidgetsTest, HoverCaptionShowsOnlyWhileThePointerIsOver) {
  auto& button = SceneObject::Create("Sites");
  button.AddComponent<Button>();
  auto& hover = button.AddComponent<ButtonHoverText>();
  // The caption is a child of the button and is never handed to the hover component, which has to
  // find it by itself.
  auto& caption = SceneObject::Create("Caption", &button);
  caption.AddComponent<Text>().text = "SITES";
  auto& plain = SceneObject::Create("Plain");
  auto& captionless = plain.AddComponent<ButtonHoverText>();
  engine->Tick(0.1f);  // Start

  // The caption was created active; Start has hidden it.
  EXPECT_FALSE(caption.activeSelf());
  hover.OnPointerEnter();
  EXPECT_TRUE(caption.activeSelf());
  hover.OnPointerExit();
  EXPECT_FALSE(caption.activeSelf());
  EXPECT_TRUE(button.activeSelf());
  // With no Text on the object or below it there is nothing to show or hide, and the call must
  // leave the object as it was.
  captionless.OnPointerEnter();
  EXPECT_TRUE(plain.activeSelf());
}

TEST_F(WidgetsTest, HoverCaptionOnTheButtonItselfLeavesTheButtonReachable) {
  auto& button = SceneObject::Create("Boat");
  auto& text = button.AddComponent<Text>();
  auto& hover = button.AddComponent<ButtonHoverText>();
  engine->Tick(0.1f);
  // Here just the Text component is switched off. Deactivating the whole object would take the
  // button with it, and the pointer could no longer reach it to bring the caption back.
  EXPECT_FALSE(text.enabled());
  EXPECT_TRUE(button.activeSelf());
  hover.OnPointerEnter();
  EXPECT_TRUE(text.enabled());
}

// ---- screen fader ----

class FaderTest : public WidgetsTest {
 protected:
  // The base SetUp comes first because the objects need its engine. The odd red, green and blue
  // values let a test see that a fade changes alpha alone.
  void SetUp() override {
    WidgetsTest::SetUp();
    auto& obj = SceneObject::Create("FaderObject");
    renderer = &obj.AddComponent<MeshRenderer>();
    renderer->material()->color = {0.1f, 0.2f, 0.3f, 1};
    fader = &obj.AddComponent<FaderObject3D>();
  }
  [[nodiscard]] Color colour() const { return renderer->material()->GetColor("_Color"); }

  // Both pointers refer to components owned by the scene object and are valid until the engine is
  // reset.
  MeshRenderer* renderer = nullptr;
  FaderObject3D* fader = nullptr;
};

TEST_F(FaderTest, FadeOutOfZeroClearsAtOnceAndHidesOnTheNextFrame) {
  fader->SetAlpha(1);
  // With no duration the alpha is already 0 when the call returns, but the object is deactivated a
  // frame later.
  fader->FadeOut(0);
  EXPECT_EQ(colour(), (Color{0.1f, 0.2f, 0.3f, 0}));
  EXPECT_TRUE(fader->gameObject().activeSelf());
  engine->Tick(0.1f);
  EXPECT_FALSE(fader->gameObject().activeSelf());
}

TEST_F(FaderTest, FadeToAPartValueStaysShownAtExactlyThatValue) {
  fader->SetAlpha(0);
  // The object is inactive when the fade is asked for, so FadeTo must activate it before the fade
  // can run.
  fader->gameObject().SetActive(false);
  fader->FadeTo(0.5f, 2);
  EXPECT_TRUE(fader->gameObject().activeSelf());
  // Halfway through 2 seconds from 0 to 0.5 the alpha should be near 0.25; the bounds leave room
  // for the frame step.
  engine->RunFor(1);
  EXPECT_GT(fader->Alpha(), 0.2f);
  EXPECT_LT(fader->Alpha(), 0.3f);
  engine->RunFor(1.5f);
  EXPECT_TRUE(fader->gameObject().activeSelf());
  // Exact equality holds because the fade finishes on the target itself and not on the last
  // interpolated value.
  EXPECT_EQ(fader->Alpha(), 0.5f);
  EXPECT_EQ(fader->RunningRoutines(), 0u);
}

TEST_F(FaderTest, FadeRunsWhileTheGameIsPaused) {
  fader->SetAlpha(0);
  Time::SetTimeScale(0);
  engine->Tick(0.1f);
  fader->FadeIn(1);
  // The expected 0.5 of a one-second fade counts one step of 0.1 more than these four ticks give.
  for (int i = 0; i < 4; ++i) engine->Tick(0.1f);
  EXPECT_NEAR(fader->Alpha(), 0.5f, 1e-4);
  engine->RunFor(1);
  EXPECT_EQ(fader->Alpha(), 1);
  EXPECT_TRUE(fader->gameObject().activeSelf());
  // Scaled time has stood still throughout, so the fade must have been measured in unscaled time.
  EXPECT_EQ(Time::time(), 0);
}

TEST_F(FaderTest, TwoFadesBothRunToTheirEnd) {
  fader->SetAlpha(1);
  fader->FadeTo(0, 1);
  // The second call does not stop the first. At 0.7 seconds this one is over and the one-second
  // fade still runs; at 1.2 seconds that has ended too, so its target of 0 is what remains.
  fader->FadeTo(0.5f, 0.5f);
  engine->RunFor(0.7f);
  EXPECT_EQ(fader->RunningRoutines(), 1u);  // the shorter one has finished
  engine->RunFor(0.5f);
  EXPECT_FALSE(fader->gameObject().activeSelf());  // the longer one ends at 0
  EXPECT_EQ(fader->Alpha(), 0);
}

// ---- hands ----

TEST_F(WidgetsTest, SecondHandsRemovesItselfAndTheFirstShowsWithItsAnimation) {
  // Registered before Load because the Animator in the scene refers to the controller by this
  // name.
  Assets::Register("HandsController",
                   AnimatorController::FromJson(
                       Json::parse(R"({"parameters": [{"name": "Show", "type": "Trigger"}],
                                       "states": [{"name": "Idle"}]})"),
                       "test"));
  Load("Boat", R"({"objects": [
    {"name": "Hands", "components": [{"type": "Hands", "animators": ["./Model"]}],
     "children": [{"name": "Model",
                   "components": [{"type": "Animator", "controller": "HandsController"}]}]},
    {"name": "Hands Copy", "components": [{"type": "Hands"}]}]})");

  // No tick has run since the load, so the duplicate must be gone by the time the scene is built.
  // The one listed first stays.
  EXPECT_EQ(SceneObject::FindIncludingInactive("Hands Copy"), nullptr);
  SceneObject* hands = SceneObject::FindIncludingInactive("Hands");
  ASSERT_TRUE(hands);
  EXPECT_EQ(Hands::instance.get(), hands->GetComponent<Hands>());
  EXPECT_FALSE(hands->activeSelf());  // hidden until an observation needs it

  Hands::Show();
  EXPECT_TRUE(hands->activeSelf());
  // Read before any tick, while the trigger raised by Show is still set.
  EXPECT_TRUE(hands->FindChild("Model")->GetComponent<Animator>()->GetBool(Hands::ShowId));
  Hands::Hide();
  EXPECT_FALSE(hands->activeSelf());

  // The next scene's hands take over once the old scene is gone.
  Load("Sites", R"({"objects": [{"name": "New Hands", "components": [{"type": "Hands"}]}]})");
  SceneObject* next = SceneObject::FindIncludingInactive("New Hands");
  ASSERT_TRUE(next);
  // Had the old hands still counted as the instance, these would have removed themselves as the
  // copy did.
  EXPECT_EQ(Hands::instance.get(), next->GetComponent<Hands>());
}

// ---- ambient sound ----

class AmbientTest : public WidgetsTest {
 protected:
  // A player made hidden, so its settings are in place before it wakes.
  RandomizedAudioSourcePlayer& MakePlayer(bool initialDelay) {
    // Looping starts on so that a test can see the player turn it off, and playOnAwake is off so
    // that playCount counts the player's own plays.
    auto& obj = SceneObject::Create("Whale");
    obj.SetActive(false);
    source = &obj.AddComponent<AudioSource>();
    source->clip = std::make_shared<AudioClip>(AudioClip{"whale", 2});
    source->loop = true;
    source->playOnAwake = false;
    source->volume = 0.8f;
    source->panStereo = 0.2f;
    auto& player = obj.AddComponent<RandomizedAudioSourcePlayer>();
    player.initialDelay = initialDelay;
    player.stereoPanDeviation = 0.1f;
    // Activation wakes the player, which with no initial delay plays at once; random values must
    // be queued before MakePlayer is called.
    obj.SetActive(true);
    return player;
  }
  AudioSource* source = nullptr;
};

TEST_F(AmbientTest, WithoutInitialDelayItPlaysOnTheFrameItIsCreatedThenAtRandomIntervals) {
  // Draws in order: pitch, volume, stereo position, then the wait.
  Random::QueueFloats({1.04f, 0.71f, 0.3f, 7.0f});
  auto& player = MakePlayer(false);
  EXPECT_EQ(source->playCount, 1);
  EXPECT_FALSE(source->loop);
  EXPECT_FLOAT_EQ(source->pitch, 1.04f);
  EXPECT_FLOAT_EQ(source->volume, 0.71f);
  EXPECT_FLOAT_EQ(source->panStereo, 0.3f);
  // The settings are remembered before the first draw overwrites the source, so 0.8 is kept
  // although the volume is now 0.71.
  EXPECT_FLOAT_EQ(player.originalVolume, 0.8f);
  EXPECT_FLOAT_EQ(player.originalStereoPan, 0.2f);

  // The queued wait is 7 seconds: nothing new at 6.9, a second play by 7.1.
  engine->RunFor(6.9f);
  EXPECT_EQ(source->playCount, 1);
  engine->RunFor(0.2f);
  EXPECT_EQ(source->playCount, 2);
  // Each draw is centred on the remembered values, not on the last draw.
  for (int i = 0; i < 5; ++i) {
    // Longer than the longest wait of 8 seconds, so each round includes at least one fresh draw.
    // The queue is used up, so these draws are random and just their ranges can be checked.
    engine->RunFor(8.1f);
    EXPECT_GE(source->pitch, 0.95f);
    EXPECT_LE(source->pitch, 1.05f);
    EXPECT_GE(source->volume, 0.7f - 1e-6f);
    EXPECT_LE(source->volume, 0.9f + 1e-6f);
    EXPECT_GE(source->panStereo, 0.1f - 1e-6f);
    EXPECT_LE(source->panStereo, 0.3f + 1e-6f);
  }
  // 40.5 s of waits drawn from 6 to 8 s hold five or six more plays.
  EXPECT_GE(source->playCount, 7);
  EXPECT_LE(source->playCount, 8);
}

TEST_F(AmbientTest, FoundDisabledAtAPlayMomentItStopsForGood) {
  // With an initial delay the first draw is the wait, so the single queued value sets the first
  // play moment at 6.5 seconds.
  Random::QueueFloats({6.5f});
  auto& player = MakePlayer(true);
  EXPECT_EQ(source->playCount, 0);
  engine->RunFor(6);
  // Disabled from 6 to 7 seconds, so the play moment at 6.5 falls while the player is off.
  player.SetEnabled(false);
  engine->RunFor(1);
  player.SetEnabled(true);
  // Long enough for several plays if the waiting had resumed; enabling the player again does not
  // restart it.
  engine->RunFor(30);
  EXPECT_EQ(source->playCount, 0);
  EXPECT_EQ(player.RunningRoutines(), 0u);
}

TEST_F(AmbientTest, SceneSettingsRaiseNegativeIntervalsToZero) {
  Assets::Register("Whale", std::make_shared<AudioClip>(AudioClip{"Whale", 1}));
  Load("Tag", R"({"objects": [{"name": "Whale", "components": [
    {"type": "AudioSource", "clip": "Whale", "playOnAwake": false},
    {"type": "RandomizedAudioSourcePlayer", "initialDelay": false, "loopTimeRange": [-2, 3],
     "pitchDeviation": 0, "volumeDeviation": 0}]}]})");
  auto* player = SceneObject::Find("Whale")->GetComponent<RandomizedAudioSourcePlayer>();
  // The lower bound of -2 is raised to 0 while the valid upper bound of 3 is kept.
  EXPECT_EQ(player->loopTimeRange.x, 0);
  EXPECT_EQ(player->loopTimeRange.y, 3);
  EXPECT_EQ(player->GetComponent<AudioSource>()->playCount, 1);
  // A pitch deviation of 0 leaves the draw no room, so the pitch stays exactly 1.
  EXPECT_FLOAT_EQ(player->GetComponent<AudioSource>()->pitch, 1);
}

}  // namespace

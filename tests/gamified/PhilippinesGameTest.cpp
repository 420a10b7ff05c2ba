// The gamified dive played through input: the menu scene of the content, a small reef loaded
// beside it in place of "Philippines 1", the gaze aimed and the button pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GamifiedFixture.h"
#include "dive/BluecrestBuoy.h"
#include "dive/OxygenMask.h"
#include "dive/PointPopup.h"
#include "dive/TagRewardSFXPlayer.h"
#include "dive/TaggableOrganism.h"
#include "gamified/PhilippinesGameController.h"
#include "gamified/ScoreText.h"
#include "gamified/ScoreTracker.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/TempContent.h"

using namespace Bluecrest;
using platform::Vector3;

namespace {

// Plays whole games against the shipped menu scene and reads the outcome from texts, buoy, sounds
// and score table. SetUp registers the small reef under the dive scene's name, so the controller
// loads it as it would its own. OpenModes, Play and Tag then carry a game from the menu through a
// mode to its tags by aiming the camera and pressing the button. Delays are checked by stepping
// frames of an eighth of a second, and each Press or Tag spends two of them.
constexpr const char* kMenuScene = "PhilippinesMenu";

// Only these kinds are told apart: "plant" (500 points, no animal), "fish" (1000, vertebrate) and
// "venomous snail" (2000, venomous invertebrate). Anything else, such as "star", becomes a plain
// invertebrate worth 1000. The name goes into the JSON unescaped, so it must hold no quotes or
// backslashes. The collider gives the gaze something to hit, and the trigger passes the click on
// to TaggedItem.
std::string Organism(const std::string& name, Vector3 at, const std::string& kind,
                     bool active = true) {
  const bool animal = kind != "plant";
  return R"({"name": ")" + name + R"(", "tag": "Taggable Organism", "active": )" +
         (active ? "true" : "false") + R"(, "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + ", " + std::to_string(at.z) +
         R"(], "components": [{"type": "TaggableOrganism", "displayName": ")" + name +
         R"(", "points": )" +
         (kind == "venomous snail" ? "2000"
          : animal                 ? "1000"
                                   : "500") +
         R"(, "isAnimalia": )" + (animal ? "true" : "false") + R"(, "isVertebrate": )" +
         (kind == "fish" ? "true" : "false") + R"(, "isVenomous": )" +
         (kind == "venomous snail" ? "true" : "false") +
         R"(}, {"type": "SphereCollider", "radius": 0.5}, {"type": "EventTrigger", "triggers":
           [{"event": "PointerClick", "calls": [{"method": "TaggedItem"}]}]}]})";
}

// Five organisms in front of the diver's start, and a fish hidden from the count.
std::string Reef() {
  // Two vertebrates, two invertebrates and a plant can be counted, worth 1000 + 1000 + 2000 + 1000
  // + 500 = 5500 in all. The tests' scores and percentages rest on this: one organism is 20%.
  return "[" + Organism("Fish A", {0, -8, 5}, "fish") + "," +
         Organism("Fish B", {2, -8, 5}, "fish") + "," +
         Organism("Snail", {-2, -8, 5}, "venomous snail") + "," +
         Organism("Star", {3, -10, 6}, "star") + "," + Organism("Weed", {0, -10, 5}, "plant") +
         "," + Organism("Hidden Fish", {1, -9, 5}, "fish", false) + "]";
}

// Lays game helpers over SceneTest. Most go through the gaze, so they work only when the target
// can be reached and the game is listening, which lets a test show that something is ignored.
class PhilippinesGameTest : public gamifiedtest::SceneTest {
 protected:
  void SetUp() override {
    // The base comes first: it puts the preferences in memory and makes the engine, so scores from
    // another test can't turn up in the tables.
    SceneTest::SetUp();
    Register(Reef(), PhilippinesGameController::DIVE_SCENE);
  }
  void LoadMenu() {
    platform::SceneManager::LoadScene(kMenuScene);
    Frame();
  }
  // Presses and lets go of the select button while the gaze rests on `target`.
  void Click(Vector3 target) {
    // Press and release each get a frame of their own, so the game sees the button go down and
    // then up. Without the frame between them the click would be lost.
    platform::Camera::main()->transform().LookAt(target);
    platform::Input::SetMouseButton(0, true);
    Frame();
    platform::Input::SetMouseButton(0, false);
    Frame();
  }
  void Press(const std::string& name) { Click(Object(name).transform().position()); }
  void Tag(const std::string& name) { Press(name); }
  // Start, then wait until the mode buttons answer and the reef has been counted.
  void OpenModes() {
    LoadMenu();
    Press("StartGameButton");
    // Covers the load of the reef, the two seconds until the modes answer and the second more
    // until the count.
    Run(7);
    ASSERT_NE(Game().creatureCounter, nullptr);
  }
  void Play(const std::string& modeButton) {
    OpenModes();
    Press(modeButton);
    ASSERT_EQ(Game().currentGameState, GameState::InProgress);
  }

  static PhilippinesGameController& Game() { return Get<PhilippinesGameController>("Player"); }
  static std::string TextOf(const std::string& name) { return Get<platform::Text>(name).text; }
  static std::string Buoy() { return Get<Bluecrest::Buoy>("Buoy").StatusText(); }
  static bool Shown(const std::string& name) { return Object(name).activeInHierarchy(); }
  static int Reefs() {
    // Counted and not just looked up, so that two copies loaded at once would show.
    int n = 0;
    for (platform::Scene* s : platform::SceneManager::LoadedScenes())
      n += s->name() == PhilippinesGameController::DIVE_SCENE;
    return n;
  }
  static int Plays(const std::string& source) {
    return Get<platform::AudioSource>(source).playCount;
  }
  // One name for each play, grouped by audio source and so not in the order the sounds were heard.
  static std::vector<std::string> TagSounds() {
    std::vector<std::string> clips;
    for (const auto& s : Game().RewardPlayer()->Sources())
      for (int i = 0; i < s->playCount; ++i) clips.push_back(s->clip->name);
    return clips;
  }
  static int PopupPoints() {
    platform::SceneObject* popup = platform::SceneObject::Find("PointPopup(Clone)");
    // -1 means no popup, which keeps it apart from a popup showing 0 points.
    return popup ? popup->GetComponent<PointPopup>()->Points() : -1;
  }
  // Reads through a tracker of its own, so it sees what the game has stored and not what the game
  // holds in memory.
  static std::vector<ScoreData> Table(GameMode mode) { return ScoreTracker(mode).TopScores(); }
  float Volume(const char* parameter) const {
    // A start value no test expects: if GetFloat wrote nothing, the comparison would fail.
    float value = 1;
    Game().audioMixer->GetFloat(parameter, &value);
    return value;
  }
};

TEST_F(PhilippinesGameTest, StartOpensTheChestAndTheModesAnswerOnceTheReefIsIn) {
  LoadMenu();
  EXPECT_EQ(Game().currentGameState, GameState::Menu);
  EXPECT_TRUE(Shown("MenuSpotlight"));
  EXPECT_FALSE(Shown("PlayerSpotlight"));
  EXPECT_FALSE(Shown("StartInformation"));
  EXPECT_EQ(TextOf("VersionLabel"), "V " + platform::Application::version() + ".1\n2024-12-22");
  Run(3);
  EXPECT_FLOAT_EQ(Get<platform::CanvasGroup>("MenuOptions").alpha, 1) << "the menu faded in";

  Press("StartGameButton");
  EXPECT_TRUE(Get<platform::Animator>("Treasure Chest").GetBool("Is Open"));
  EXPECT_FALSE(Get<platform::Button>("StartGameButton").interactable);
  // With the two frames of the press this is 2.75 seconds after the start: the chest's information
  // is out and the reef still loading.
  Run(2.5f);
  EXPECT_TRUE(Shown("StartInformation"));
  EXPECT_TRUE(Shown("LoadingText"));
  Run(0.5f);
  ASSERT_EQ(Reefs(), 1) << "the reef is in, beside the menu";
  // The reef is added beside the menu and doesn't become the active scene.
  EXPECT_EQ(platform::SceneManager::GetActiveScene().name(), kMenuScene);

  // Pressed too early on purpose, to show that the buttons ignore the gaze while the game waits.
  Press("VertebratesButton");
  EXPECT_EQ(Game().currentGameState, GameState::Menu) << "the modes wait two seconds more";
  Run(2);
  EXPECT_FALSE(Shown("LoadingText"));
  EXPECT_EQ(Game().creatureCounter, nullptr) << "counted a second later";
  Run(1);
  ASSERT_NE(Game().creatureCounter, nullptr);
  EXPECT_EQ(Game().creatureCounter->organisms.Total(), 5) << "not the hidden fish";
  EXPECT_EQ(Game().creatureCounter->vertebrates.Total(), 2);

  Press("VertebratesButton");
  EXPECT_EQ(Game().currentGameState, GameState::InProgress);
  EXPECT_EQ(Game().CurrentGameMode(), GameMode::Vertebrates);
  EXPECT_FALSE(Get<platform::Animator>("Treasure Chest").GetBool("Is Open"));
  EXPECT_FALSE(Shown("StartInformation"));
  EXPECT_TRUE(Shown("PlayerSpotlight"));
  EXPECT_NE(TextOf("ScoreText").find("VERTEBRATES TOP SCORES"), std::string::npos)
      << "the sign shows the table of the chosen mode";
  EXPECT_EQ(TextOf("Score Text"), "Score: 0");
  EXPECT_EQ(Buoy(), "TIME \n00:00\n\n0");
}

TEST_F(PhilippinesGameTest, TheLastVertebrateEndsTheGameWithTheTimeBonusInTheTable) {
  Play("VertebratesButton");
  Tag("Snail");
  // A creature outside the mode still plays a sound, the one for no reward.
  EXPECT_EQ(TagSounds(), std::vector<std::string>{"TagNoReward"});
  EXPECT_EQ(PopupPoints(), 0) << "a popup of no points all the same";
  Tag("Fish A");
  // Lets the score's animation catch up, and spends time so that the bonus falls short of the full
  // one.
  Run(10);
  EXPECT_EQ(TextOf("Score Text"), "Score: 1000");
  Tag("Fish B");
  ASSERT_EQ(Game().currentGameState, GameState::Complete) << "the last vertebrate ends it";

  // Read after the end, when the clock has stopped, so it is the very time the summary was made
  // from.
  const float taken = Game().DiveTimer()->CurrentTime();
  // The fraction is dropped: 10.875 seconds taken would leave 169.125, times 250 is 42281.25, for
  // a bonus of 42281.
  const int bonus = static_cast<int>((180.0 - taken) * 250);
  EXPECT_EQ(TextOf("FinalScore"),
            "Final Score: " + std::to_string(2000 + bonus) +
                "\n<size=\"13\">Score: 2000 + time bonus: " + std::to_string(bonus) +
                "</size>\n<size=\"11\">\nYou found all the vertebrate organisms\n in " +
                PhilippinesGameController::FormatTimeForEnd(taken) + ".</size>");
  EXPECT_EQ(Buoy(), "BUOY\nBUDDY\n3000");
  EXPECT_EQ(Plays("Decompression"), 1);
  EXPECT_TRUE(Shown("RestartOptions"));
  const auto table = Table(GameMode::Vertebrates);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].score, 2000 + bonus);
  EXPECT_EQ(table[0].percentFound, 100);
  EXPECT_EQ(table[0].playerName, "BCR0");
  EXPECT_NE(TextOf("ScoreText").find("<color=\"#EABD4B\">"), std::string::npos)
      << "the sign picks out the new record";

  // The score on display takes in the bonus as well, once its animation has played.
  Run(1);
  EXPECT_EQ(TextOf("Score Text"), "Score: " + std::to_string(2000 + bonus));
  Tag("Star");
  EXPECT_FALSE(Get<TaggableOrganism>("Star").HasBeenTagged()) << "the reef is scenery now";
  // With the second above and the two frames of the tag, 5.75 seconds have passed since the end,
  // just beyond the 5.5 at which the reef is unloaded.
  Run(4.5f);
  EXPECT_FLOAT_EQ(Get<platform::CanvasGroup>("RestartOptions").alpha, 1);
  EXPECT_EQ(Reefs(), 0) << "unloaded 5.5 s after the end";
  EXPECT_EQ(Table(GameMode::Vertebrates).size(), 1u) << "entered once";
}

TEST_F(PhilippinesGameTest, AModeChosenTheMomentTheButtonsAnswerStillCountsTheReef) {
  LoadMenu();
  Press("StartGameButton");
  while (!Get<platform::CanvasGroup>("Start Game Menu").blocksRaycasts) Frame();
  // Pressed in the first frame in which the menu takes the gaze, before the delayed count has
  // come.
  Press("VertebratesButton");
  ASSERT_EQ(Game().currentGameState, GameState::InProgress);
  ASSERT_NE(Game().creatureCounter, nullptr) << "counted as the game begins";
  Tag("Fish A");
  // Runs past the moment of the delayed count. A second count then would start afresh and lose
  // Fish A.
  Run(2);
  EXPECT_EQ(Game().creatureCounter->vertebrates.Found(), 1) << "and not counted again later";
  Tag("Fish B");
  EXPECT_EQ(Game().currentGameState, GameState::Complete);
}

TEST_F(PhilippinesGameTest, FreePlayHasNoLimitAndNoWarning) {
  Play("FreeplayButton");
  // Beyond the 180 seconds that end the other modes.
  Run(200);
  EXPECT_EQ(Game().currentGameState, GameState::InProgress);
  EXPECT_EQ(Plays("Warning"), 0);
  EXPECT_EQ(Buoy(), "TIME \n03:20\n\n0");
  for (const char* name : {"Fish A", "Fish B", "Snail", "Star", "Weed"}) Tag(name);
  EXPECT_EQ(Game().currentGameState, GameState::Complete);
  // rfind from position 0 tests the beginning only. The last digit of the seconds is left open,
  // because the five tags add frames to the 200 seconds. All is found, yet free play earns no
  // bonus.
  EXPECT_EQ(TextOf("FinalScore")
                .rfind("Final Score: 5500\n<size=\"11\">\nYou found all of the "
                       "organisms\n in 3 minutes and 2",
                       0),
            0u)
      << TextOf("FinalScore");
}

TEST_F(PhilippinesGameTest, AgainstTheClockWarnsAtHalfAMinuteAndEndsAtTheLimit) {
  Play("TimedButton");
  Tag("Fish A");
  // The remainder is taken from the dive's own clock, since the presses have already used some
  // frames. Steps of an eighth are exact in binary, so the clock lands on 55 and not merely near
  // it.
  Run(55 - Game().DiveTimer()->CurrentTime());
  EXPECT_EQ(Buoy(), "TIME LEFT \n2:05\n\n1000");
  // One step short of 150 seconds, so the single frame that follows is the one that brings the
  // clock to 30 seconds left.
  Run(149.875f - Game().DiveTimer()->CurrentTime());
  EXPECT_EQ(Plays("Warning"), 0);
  Frame();
  EXPECT_EQ(Plays("Warning"), 1) << "at 30 s left";
  Run(180 - Game().DiveTimer()->CurrentTime());
  ASSERT_EQ(Game().currentGameState, GameState::Complete);
  EXPECT_EQ(Plays("Warning"), 1) << "once";
  EXPECT_EQ(Buoy(), "DIVE\nOVER\n\n1000");
  // One of five is 20%. The time taken is left out because the clock ran out.
  EXPECT_EQ(TextOf("FinalScore"),
            "Final Score: 1000\n<size=\"11\">\nYou found 20% of the organisms.</size>");
  ASSERT_EQ(Table(GameMode::Timed).size(), 1u);
  EXPECT_EQ(Table(GameMode::Timed)[0].percentFound, 20);
  EXPECT_FLOAT_EQ(Table(GameMode::Timed)[0].timeSpent, 180);
}

TEST_F(PhilippinesGameTest, TheBuoyPausesTheGameAndQuittingThereEntersTheScore) {
  Play("InvertebratesButton");
  Tag("Snail");
  // Clicked directly, since this test is about what the buttons do and not about reaching them by
  // gaze.
  Get<platform::Button>("MenuButton").Click();
  EXPECT_EQ(platform::Time::timeScale(), 0);
  EXPECT_TRUE(Get<Bluecrest::Buoy>("Buoy").IsQuitOrResumeVisible());
  EXPECT_EQ(Volume("Ambient SFX - Volume"), -20);
  EXPECT_EQ(Volume("SFX - Volume"), -80);
  const float clock = Game().DiveTimer()->CurrentTime();
  // Frames still run while the time scale is 0; it is the game's time that stands still.
  Run(5);
  EXPECT_EQ(Game().DiveTimer()->CurrentTime(), clock) << "the clock stands still";
  Tag("Star");
  EXPECT_FALSE(Get<TaggableOrganism>("Star").HasBeenTagged()) << "nor does the reef answer";

  Get<platform::Button>("ResumeButton").Click();
  EXPECT_EQ(platform::Time::timeScale(), 1);
  EXPECT_EQ(Volume("SFX - Volume"), 0);
  Run(1);
  // Pauses again so that quitting starts from the paused state. The checks below show that it also
  // brings back the time scale and the volume.
  Get<platform::Button>("MenuButton").Click();
  Get<platform::Button>("QuitButton").Click();
  ASSERT_EQ(Game().currentGameState, GameState::Complete);
  EXPECT_EQ(platform::Time::timeScale(), 1);
  EXPECT_EQ(Volume("Ambient SFX - Volume"), 0);
  EXPECT_EQ(Buoy(), "BUOY\nBUDDY\n3000");
  // The snail is one of two invertebrates, so the set is unfinished and the time left earns no
  // bonus.
  EXPECT_EQ(TextOf("FinalScore"),
            "Final Score: 2000\n<size=\"11\">\nYou found 1 of the 2 invertebrate organisms\n in " +
                PhilippinesGameController::FormatTimeForEnd(Game().DiveTimer()->CurrentTime()) +
                ".</size>");
  ASSERT_EQ(Table(GameMode::Invertebrates).size(), 1u);
  EXPECT_EQ(Table(GameMode::Invertebrates)[0].percentFound, 50);
}

TEST_F(PhilippinesGameTest, AModeNameMustBeExactAndBeginAloneCountsEverything) {
  OpenModes();
  platform::LogCapture log;
  // A wrong case, a made-up name and an empty one are all refused: each logs one error and leaves
  // the game in the menu with no mode.
  for (const char* name : {"vertebrates", "_LAST", "Sharks", ""}) {
    Game().ClickHandler_SelectGameMode(name);
    EXPECT_EQ(Game().currentGameState, GameState::Menu) << name;
  }
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 4u);
  EXPECT_TRUE(log.Has(platform::LogLevel::Error, "*** ERROR: Invalid game mode selected! ***"));
  EXPECT_EQ(Game().CurrentGameMode(), GameMode::None);

  // Begins without a mode, which still gets the limit of 180 seconds, though no warning sound.
  Game().ClickHander_Begin();
  ASSERT_EQ(Game().currentGameState, GameState::InProgress);
  EXPECT_EQ(Game().DiveTimer()->TimeLimit(), 180);
  EXPECT_FALSE(Game().timeWarningPlayer);
  Tag("Fish A");
  EXPECT_EQ(PopupPoints(), 0) << "no mode rewards nothing";
  Game().ClickHandler_BuoyQuit();
  // Fish A earned nothing but was counted, hence a score of 0 beside 20%. Only the beginning is
  // compared, as the time varies with the frames used.
  EXPECT_EQ(TextOf("FinalScore")
                .rfind("Final Score: 0\n<size=\"11\">\nYou found 20% of the "
                       "organisms\n in ",
                       0),
            0u);
  EXPECT_EQ(Table(GameMode::None).size(), 1u);
}

TEST_F(PhilippinesGameTest, RestartBringsTheDiverBackAndANewStartWaitsForTheOldReef) {
  Play("FreeplayButton");
  const Vector3 start = Object("Player").transform().position();
  // Looks away from the reef, so the held button moves the diver and tags nothing.
  platform::Camera::main()->transform().LookAt(start + Vector3{0, 0, -10});
  platform::Input::SetMouseButton(0, true);
  Run(3);
  platform::Input::SetMouseButton(0, false);
  Frame();
  EXPECT_LT(Object("Player").transform().position().z, start.z - 5) << "held: the diver swims";
  Tag("Fish A");
  Game().ClickHandler_BuoyQuit();

  // Clicked straight after the end, while the old reef is still waiting to be unloaded. The start
  // that follows has to wait for it.
  Get<platform::Button>("RestartGameButton").Click();
  EXPECT_EQ(Game().currentGameState, GameState::Menu);
  EXPECT_EQ(Object("Player").transform().position(), start);
  EXPECT_FALSE(Shown("RestartOptions"));
  Get<platform::Button>("StartGameButton").Click();
  int most = 0;
  // Looks after every frame, because two reefs loaded together for a moment would be gone by the
  // end. Twelve seconds cover the unloading, the new load and the count.
  for (float t = 0; t < 12; t += gamifiedtest::kStep) {
    Frame();
    most = std::max(most, Reefs());
  }
  EXPECT_EQ(most, 1) << "never two reefs at once";
  EXPECT_EQ(Reefs(), 1);
  ASSERT_NE(Game().creatureCounter, nullptr);
  EXPECT_EQ(Game().creatureCounter->organisms.Found(), 0) << "a fresh count";
  EXPECT_FALSE(Get<TaggableOrganism>("Fish A").HasBeenTagged()) << "a fresh reef";
}

TEST_F(PhilippinesGameTest, WithoutTheReefTheStartComesBackToTheMenu) {
  // A build whose content holds the menu and not the reef.
  std::ifstream menu(std::string(REEFSCOPE_SOURCE_DIR) + "/content/scenes/PhilippinesMenu.json");
  const std::string menuText((std::istreambuf_iterator<char>(menu)), {});
  platform::testing::TempContent content;
  content.Scene(kMenuScene, menuText);
  // Drops the small reef that SetUp registered, which would otherwise still load. The menu then
  // comes from the temporary content, and that holds no reef.
  platform::SceneManager::ClearBuilders();
  platform::LogCapture log;
  LoadMenu();
  Press("StartGameButton");
  Run(3);
  EXPECT_TRUE(log.Has(platform::LogLevel::Error,
                      "*** ERROR: The reef 'Philippines 1' could not be loaded. ***"));
  EXPECT_EQ(Game().currentGameState, GameState::Menu);
  EXPECT_FALSE(Shown("StartInformation"));
  EXPECT_TRUE(Get<platform::Button>("StartGameButton").interactable) << "the student may try again";
  EXPECT_EQ(Game().LoadedDive(), nullptr);
}

TEST_F(PhilippinesGameTest, OnlyTheHeadsetKeepsItsRuntimeAndLosesTheVRSwitch) {
  struct Case {
    const char* device;
    bool foveation;
    bool managerKept;
    bool vrSwitch;
    int level;
  };
  // The headset's name is matched in either case, and by itself it keeps the runtime manager and
  // hides the VR switch. The foveation level is 4 only when the runtime supports it too, so the
  // last case stays at 0.
  const Case cases[] = {{"", false, false, true, 0},
                        {"cardboard", false, false, true, 0},
                        {"oculus", true, true, false, 4},
                        {"Oculus", false, true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    // Each case needs a fresh engine and a clean headset state. The device is set after this,
    // because TearDown resets it, and before the menu loads, so that the scene starts with it in
    // place.
    TearDown();
    SetUp();
    platform::XRSettings::SetLoadedDevice(c.device);
    platform::HeadsetRuntime::SetFixedFoveatedRenderingSupported(c.foveation);
    LoadMenu();
    EXPECT_EQ(Object("HeadsetRuntimeManager").activeSelf(), c.managerKept);
    EXPECT_EQ(Object("ToggleVRButton").activeSelf(), c.vrSwitch);
    EXPECT_EQ(platform::HeadsetRuntime::fixedFoveatedRenderingLevel(), c.level);
  }
}

}  // namespace

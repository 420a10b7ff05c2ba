/*
 * Plays whole dives in simulated time and checks what the student sees, what is reported and when
 * the scene changes. A test loads a reef, steps frames with Run or Frame, acts through clicks or
 * the diver's handlers, and then reads the panels, fader, mixer, buoy and recorded requests.
 * Frames last 0.125 s, a value that binary floats hold exactly, so many clock checks can ask for
 * equality. Tests with a table of cases call TearDown and SetUp themselves before each row, so no
 * row inherits the scene, time scale or reports of the one before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DiveFixture.h"
#include "dive/FoodPyramidPanel.h"
#include "dive/InfoPanel.h"
#include "dive/OxygenMask.h"
#include "dive/ReefscopeBuoy.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/xr/XR.h"
#include "session/FaderObject3D.h"
#include "session/VRHelper.h"

using namespace platform;
using State = PlayerController::GameState;

namespace {

// The helpers look their object up again on each call and keep no pointer, so they remain usable
// after a row of a table has loaded a new scene.
class DiveSessionTest : public divetest::DiveTest {
 protected:
  static FoodPyramidPanel& Pyramid() { return *Dive().TheFoodPyramidPanel(); }
  static InfoPanel& Info() { return *Dive().TheInfoPanel(); }
  static Reefscope::Buoy& TheBuoy() { return *Dive().TheBuoy(); }
  static FaderObject3D& Fader() { return *Object("FaderObject").GetComponent<FaderObject3D>(); }
  // The value starts at 1, which no test expects, so a parameter that could not be read does not
  // pass for a volume of 0.
  static float Mixer(const char* parameter) {
    float value = 1;
    EXPECT_TRUE(Dive().audioMixer->GetFloat(parameter, &value));
    return value;
  }
  // Index 0 stands for "Level1". The enabled flag of each picture is read, not whether the panel
  // is visible, so panel visibility needs its own check.
  static std::vector<bool> LevelsDrawn() {
    std::vector<bool> drawn;
    for (int level = 1; level <= 4; ++level)
      drawn.push_back(
          Object("Level" + std::to_string(level)).GetComponent<platform::Image>()->enabled());
    return drawn;
  }
  static bool InMenu() { return SceneManager::GetActiveScene().name() == "MainMenu"; }
};

TEST_F(DiveSessionTest, FadesInToTheStartPanelAndStartsOnTheClick) {
  Load({});
  EXPECT_EQ(Fader().Alpha(), 1.0f) << "the scene starts black";
  EXPECT_EQ(Dive().gameState, State::Setup);
  RunToStartPanel();
  EXPECT_TRUE(Pyramid().IsVisible());
  EXPECT_EQ(Pyramid().titleText->text, divetest::kStartTitle);
  EXPECT_EQ(LevelsDrawn(), std::vector<bool>(4, true)) << "the start panel shows the pyramid";
  EXPECT_TRUE(Pyramid().IsClickToContinueVisible());
  EXPECT_FALSE(Info().IsVisible());
  // Reaching the start panel has already sent one report. The click sends a second to the same
  // path, and the PUT method checked below tells the two apart.
  EXPECT_EQ(Reports(), std::vector<std::string>{"/vrStartDive"});
  EXPECT_EQ(LastForm("/vrStartDive").front(),
            (std::pair<std::string, std::string>{"sceneId", "vrdive"}));

  // The fade takes two seconds, and the extra 0.25 s puts the check two frames past its end.
  Run(2.25f);
  EXPECT_EQ(Fader().Alpha(), 0.0f) << "faded in over two seconds";
  EXPECT_EQ(Dive().gameState, State::WaitingToStart) << "waits for the student";

  Click();
  EXPECT_EQ(Dive().gameState, State::InProgress);
  EXPECT_FALSE(Pyramid().IsVisible());
  EXPECT_EQ(Reports(), (std::vector<std::string>{"/vrStartDive", "/vrStartDive"}));
  EXPECT_EQ(transport->Requests().back()->method(), "PUT");
  // The low oxygen test depends on this limit: 120 s less the 30 s of warning gives the 90 s mark
  // it waits for.
  EXPECT_EQ(Dive().DiveTimer()->TimeLimit(), 120.0f);
}

TEST_F(DiveSessionTest, LowOxygenWarningOnceWhenFewerThanThirtySecondsAreLeft) {
  // The bar holds two organisms and the reef only one, so tagging the fish cannot fill the bar and
  // end the dive before the warning is due.
  StartDive({{{"Fish", "Clownfish", "PrimaryConsumer", {0, 0, 5}}},
             {"Clownfish", "Clownfish_Tagged", "Moorish Idol", "Moorish Idol_Tagged"}});
  // A card is up when the warning comes: the warning shows all the same.
  Run(80);
  Tag("Fish");
  ASSERT_TRUE(Pyramid().IsVisible());
  // The cap of 1000 frames, 125 s of game time, keeps a stopped clock from hanging the test. The
  // clock moves in steps of 0.125 s and so lands exactly on 90.
  for (int i = 0; i < 1000 && Dive().DiveTimer()->CurrentTime() < 90.0f; ++i) Frame();
  ASSERT_EQ(Dive().DiveTimer()->CurrentTime(), 90.0f);
  EXPECT_FALSE(Info().IsVisible()) << "exactly 30 seconds left is not fewer";
  // One more frame brings the clock to 90.125 s, leaving 29.875 s, the first value below 30.
  Frame();
  EXPECT_TRUE(Info().IsVisible());
  EXPECT_EQ(Info().titleText->text, "Low oxygen warning!");
  EXPECT_EQ(Info().contentText->text,
            "You only have 30 seconds of oxygen left before you have to surface, tag as many "
            "organisms as you can!");
  EXPECT_TRUE(Info().IsClickToContinueVisible());
  EXPECT_TRUE(Pyramid().IsVisible());

  Look({0, 0, -5});  // open water
  // A single click has to close both the warning and the organism card.
  Click();
  EXPECT_FALSE(Info().IsVisible()) << "a later click closes it";
  EXPECT_FALSE(Pyramid().IsVisible());
  // This takes the clock to roughly 110 s, still short of the 120 s limit, so the dive is running
  // while the test watches for a second warning.
  Run(20);
  EXPECT_FALSE(Info().IsVisible()) << "shown once per dive";
  EXPECT_TRUE(Dive().ShowedTimeoutWarning());
}

// Each way a dive ends: what is reported, and the way back to the menu 13 seconds later.
TEST_F(DiveSessionTest, EveryEndReportsAndReturnsToTheMenuThirteenSecondsLater) {
  // The end function receives the fixture and must leave the dive in Complete. The completed flag
  // says whether a "/vrPointComplete" report is expected as well as "/vrEndDive".
  struct Case {
    const char* name;
    std::function<void(DiveSessionTest&)> end;
    bool completed;
  };
  const Case cases[] = {
      {"time runs out",
       [](DiveSessionTest& t) {
         t.Look({0, 0, -5});  // open water
         // This click starts the dive. The loop after it then steps frames until the clock has
         // used up the whole time limit.
         t.Click();
         while (Dive().gameState == State::InProgress) t.Frame();
         EXPECT_EQ(TheBuoy().StatusText(), "TIME: \n0:00") << "never a negative time";
       },
       true},
      {"quit from the buoy before the first click",
       [](DiveSessionTest&) {
         // The dive is still waiting to start here. Opening the buoy pauses, so quitting has to
         // undo that: the time scale returns to 1 and the volume to 0, or the end sequence would
         // stand still.
         Dive().ClickHandler_Buoy();
         Dive().ClickHandler_BuoyQuit();
         EXPECT_FALSE(TheBuoy().gameObject().activeSelf()) << "the buoy goes";
         EXPECT_EQ(Time::timeScale(), 1.0f);
         EXPECT_EQ(Mixer("SFX - Volume"), 0.0f);
       },
       false},
      {"the bar is full and the student clicks",
       [](DiveSessionTest& t) {
         t.Look({0, 0, -5});
         t.Click();
         // One organism fills this bar, so the tag alone moves the dive to Transitioning, and it
         // takes the next click to complete it.
         t.Tag("Fish");
         ASSERT_EQ(Dive().gameState, State::Transitioning);
         t.Click();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already called SetUp once for the test, so each row first tears that world
    // down and then builds its own. The last world is left for the framework to tear down.
    TearDown();
    SetUp();
    Load(
        {{{"Fish", "Clownfish", "PrimaryConsumer", {0, 0, 5}}}, {"Clownfish", "Clownfish_Tagged"}});
    RunToStartPanel();
    Run(2.25f);  // the fade-in is over
    c.end(*this);
    // Assertions inside the end functions only leave those functions, so this check is what stops
    // the test when an ending did not complete.
    ASSERT_EQ(Dive().gameState, State::Complete);
    EXPECT_EQ(ReportsTo("/vrEndDive"), 1u);
    EXPECT_EQ(ReportsTo("/vrPointComplete"), c.completed ? 1u : 0u);
    EXPECT_TRUE(Pyramid().IsVisible());
    EXPECT_EQ(Pyramid().titleText->text, divetest::kEndTitle);
    EXPECT_EQ(LevelsDrawn(), std::vector<bool>(4, true));
    EXPECT_FALSE(Pyramid().IsClickToContinueVisible());
    // Aiming at open water makes sure the click hits no organism, so it tests nothing but whether
    // the end panel can be dismissed.
    Look({0, 0, -5});
    Click();
    EXPECT_TRUE(Pyramid().IsVisible()) << "the end panel stays";

    // The three runs up to the menu check add up to 12.5 s, and the click above accounts for the
    // rest of the 12.75 s. The last half second then crosses the 13 s mark. Changing any of these
    // lengths shifts the later checks.
    Run(4.5f);
    EXPECT_LT(Fader().Alpha(), 0.01f) << "clear until five seconds after the end";
    Run(3);
    EXPECT_EQ(Fader().Alpha(), 1.0f) << "then black";
    Run(5);
    EXPECT_FALSE(InMenu()) << "12.75 s after the end";
    Run(0.5f);
    EXPECT_TRUE(InMenu()) << "13 s after the end";
  }
}

TEST_F(DiveSessionTest, PauseStopsTheClockTheBuoyAndTheBreathing) {
  StartDive({});
  // The diver's mask breathes every 6 to 8 seconds of game time.
  SceneObject& mask = SceneObject::Create("Mask", &Object("Player"));
  // The mask stays inactive while it is put together, so that OxygenMask does not wake before its
  // breathing source is assigned.
  mask.SetActive(false);
  auto& breathing = SceneObject::Create("Breathing", &mask).AddComponent<AudioSource>();
  breathing.clip = std::make_shared<AudioClip>(AudioClip{"Breath", 1});
  // Without this the source could play once on waking, and playCount would no longer count only
  // the mask's own breaths.
  breathing.playOnAwake = false;
  mask.AddComponent<OxygenMask>().breathingSource = &breathing;
  mask.SetActive(true);
  // Ten seconds is longer than the longest gap of 8 s, so at least one breath must fall within it,
  // whatever gap was picked.
  Run(10);
  const int breaths = breathing.playCount;
  EXPECT_GE(breaths, 1);

  Dive().ClickHandler_Buoy();
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(Mixer("Ambient SFX - Volume"), -20.0f);
  EXPECT_EQ(Mixer("SFX - Volume"), -80.0f);
  EXPECT_TRUE(TheBuoy().IsQuitOrResumeVisible());
  const float clock = Dive().DiveTimer()->CurrentTime();
  const Vector3 buoyAt = TheBuoy().transform().position();
  // Run goes on stepping real time while the time scale is 0. The dimming is therefore expected to
  // finish within this second although the dive clock stands still.
  Run(1);
  EXPECT_NEAR(Fader().Alpha(), 0.66f, 1e-4f) << "dimmed in 0.875 real seconds";
  // The diver is moved during the pause to give the buoy something to follow. Without the move, a
  // buoy holding still would prove nothing.
  Object("Player").transform().Translate({5, 0, 5});
  Run(30);
  EXPECT_EQ(Dive().DiveTimer()->CurrentTime(), clock);
  EXPECT_EQ(TheBuoy().transform().position(), buoyAt) << "the buoy holds still";
  EXPECT_EQ(breathing.playCount, breaths) << "the mask is silent";
  EXPECT_EQ(Dive().gameState, State::InProgress) << "pausing changes no state";

  Dive().ClickHandler_BuoyResume();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Mixer("Ambient SFX - Volume"), 0.0f);
  EXPECT_EQ(Mixer("SFX - Volume"), 0.0f);
  EXPECT_FALSE(TheBuoy().IsQuitOrResumeVisible());
  Run(10);
  EXPECT_EQ(Fader().Alpha(), 0.0f);
  EXPECT_FALSE(Fader().gameObject().activeSelf());
  // Exactly ten seconds are added, so neither the 31 s of pause nor any catching up may enter the
  // dive clock.
  EXPECT_EQ(Dive().DiveTimer()->CurrentTime(), clock + 10);
  EXPECT_GT(breathing.playCount, breaths);
  EXPECT_NE(TheBuoy().transform().position(), buoyAt) << "follows the diver again";
}

TEST_F(DiveSessionTest, HoldingSwimsAlongTheLevelPartOfTheView) {
  struct Case {
    int heldFrames;   // frames of 0.125 s the button stays down after the press
    float pitchDown;  // degrees below the horizon
    float forward;    // expected distance along +z
  };
  // A press counts as holding once it is older than 0.3 s, so ten frames give eight of
  // swimming at 2 units per second, times the level part of the view, cos(pitch): the view is
  // flattened, not stretched back to full speed. A short press does not swim at all.
  const Case cases[] = {{10, 0, 2.0f}, {10, 60, 1.0f}, {10, 90, 0.0f}, {2, 0, 0.0f}};
  // Frames 3 to 10 are older than 0.3 s, and those eight make 1 s, or 2 units on the level. At 60
  // degrees cos is 0.5 and gives 1 unit, at 90 degrees it is 0. Two frames last only 0.25 s, so
  // nothing moves.
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.heldFrames << " " << c.pitchDown);
    TearDown();
    SetUp();
    StartDive({});
    Camera::main()->transform().SetEulerAngles({c.pitchDown, 0, 0});
    Hold(c.heldFrames);
    const Vector3 at = Object("Player").transform().position();
    EXPECT_NEAR(at.z, c.forward, 1e-4f);
    EXPECT_EQ(at.y, 0.0f) << "the diver keeps its depth";
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
  }
}

TEST_F(DiveSessionTest, ReticleShowsOnlyWhileLookingUpWhereTheSceneAsks) {
  struct Case {
    bool onlyLookingUp;
    float pitch;  // as the engine reports it: looking up reads just below 360
    bool shown;
  };
  // A pitch of 300 is 60 degrees above the horizon and 310 is 50 degrees, so the rows place the
  // limit between the two. The first row shows that a scene without the option keeps the reticle
  // while looking level.
  const Case cases[] = {
      {false, 0, true},   {true, 300, true}, {true, 280, true},
      {true, 310, false}, {true, 0, false},  {true, 30, false},
  };
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.onlyLookingUp << " " << c.pitch);
    TearDown();
    SetUp();
    divetest::Reef reef;
    reef.reticleOnlyLookingUp = c.onlyLookingUp;
    StartDive(reef);
    Camera::main()->transform().SetLocalEulerAngles({c.pitch, 0, 0});
    Frame();
    EXPECT_EQ(VRHelper::IsReticleVisible(), c.shown);
  }
  // A panel in view keeps the reticle hidden, wherever the student looks.
  Dive().ShowOrganismCard("Clownfish", "card", FoodPyramid::ConsumerLevel::PrimaryConsumer);
  // The scene of the last row, with the option on, is still loaded. At this pitch the reticle
  // showed in the second row, so only the card can be what hides it now.
  Camera::main()->transform().SetLocalEulerAngles({300, 0, 0});
  Frame();
  EXPECT_FALSE(VRHelper::IsReticleVisible());
}

TEST_F(DiveSessionTest, QuittingTheProgramAlwaysReportsTheEndOfTheDive) {
  struct Case {
    const char* name;
    bool endFirst;
  };
  for (const Case c : {Case{"during the dive", false}, Case{"after the end", true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartDive({});
    if (c.endFirst) Dive().ClickHandler_BuoyQuit();
    // Counted after the optional first ending, so the check below sees only what quitting adds. In
    // the second row the buoy has already sent a report, and quitting must send another.
    const size_t before = ReportsTo("/vrEndDive");
    Application::Quit();
    Frame();
    EXPECT_EQ(ReportsTo("/vrEndDive"), before + 1);
  }
}

TEST_F(DiveSessionTest, BackKeyQuitsOnlyOnAPhoneViewer) {
  struct Case {
    RuntimePlatform platform;
    const char* device;
    bool quits;
  };
  // The first row is the only one with both Android and the cardboard viewer. The next two each
  // change one of these, which shows that neither is enough alone.
  const Case cases[] = {
      {RuntimePlatform::Android, "cardboard", true},
      {RuntimePlatform::Android, "oculus", false},
      {RuntimePlatform::WebGLPlayer, "cardboard", false},
      {RuntimePlatform::LinuxPlayer, "", false},
  };
  for (const Case c : cases) {
    SCOPED_TRACE(c.device);
    TearDown();
    SetUp();
    // Platform and device are set before the scene loads, so they hold from the first moment of
    // the dive.
    Application::SetPlatform(c.platform);
    XRSettings::SetLoadedDevice(c.device);
    StartDive({});
    Input::SetKey(KeyCode::Escape, true);
    Frame();
    // The key is released again so that it is not still held when the next row starts.
    Input::SetKey(KeyCode::Escape, false);
    EXPECT_EQ(Application::quitRequested(), c.quits);
  }
}

}  // namespace

/*
 * Exercises the static helpers for select buttons, the dive clock, menu fades and VR mode, with a
 * new engine for each test. Input tests set raw buttons and then call Frame, which ticks the
 * engine before CheckInputs reads them. Fades and VR switches are coroutines started on a Host
 * component: they run up to their first wait at once and go on as the engine ticks. Tests that
 * loop over input or device cases reset InputHelper or rebuild the engine, so that one case does
 * not leak into the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/PointerReticle.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/xr/XR.h"
#include "session/InputHelper.h"
#include "session/TimeTracker.h"
#include "session/UIHelper.h"
#include "session/VRHelper.h"

using namespace platform;
using Tidemark::InputHelper;
using Tidemark::TimeTracker;

namespace {

class HelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::UseMemory();
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    engine.reset();
    // Quality settings are static and the MSAA test changes them, so they are put back for the
    // next test.
    QualitySettings::Reset();
  }

  // One frame of `dt` seconds, then the frame's select state as a controller reads it.
  static void Frame(float dt) {
    // The tick comes first, so a new press is stamped with the time at the end of its frame: a
    // button set before a first Frame(0.5f) starts at 0.5 s with a held time of zero.
    Engine::Current().Tick(dt);
    InputHelper::CheckInputs();
  }

  static Camera& MainCamera() {
    auto& obj = SceneObject::Create("Main Camera");
    obj.SetTag("MainCamera");
    return obj.AddComponent<Camera>();
  }

  // A component to run routines on.
  static Component& Host() { return SceneObject::Create("Host").AddComponent<Component>(); }

  std::unique_ptr<Engine> engine;
};

// ---- select buttons ----

TEST_F(HelpersTest, PressCountsAsHoldingOnlyAfterMoreThanAThirdOfASecond) {
  struct Case {
    float held;
    bool holding;
  };
  // These two cases put the limit between 0.3 s, which is not yet holding, and 0.31 s, which is.
  // The 0.5 s frame before them does not count, as the press is stamped at its end.
  for (const Case c : {Case{0.3f, false}, Case{0.31f, true}}) {
    InputHelper::Reset();
    Input::SetMouseButton(0, true);
    Frame(0.5f);
    EXPECT_TRUE(InputHelper::IsButtonDown());
    EXPECT_FALSE(InputHelper::IsButtonUp());
    EXPECT_FALSE(InputHelper::IsHoldingDown());
    Frame(c.held);
    EXPECT_TRUE(InputHelper::IsButtonDown()) << c.held;
    EXPECT_EQ(InputHelper::IsHoldingDown(), c.holding) << c.held;
    Input::SetMouseButton(0, false);
    Frame(0.1f);
    EXPECT_FALSE(InputHelper::IsButtonDown());
    EXPECT_TRUE(InputHelper::IsButtonUp());
    EXPECT_FALSE(InputHelper::IsHoldingDown());
    // Between presses nothing changes.
    Frame(1.0f);
    // IsButtonUp is a lasting state and not a one-frame event: it stays true a second after the
    // release.
    EXPECT_TRUE(InputHelper::IsButtonUp());
  }
}

TEST_F(HelpersTest, EveryControllerTriggerIsASelectButton) {
  for (const char* name : {"XRI_Left_Trigger", "XRI_Right_Trigger", "XRI_Left_TriggerButton",
                           "XRI_Right_TriggerButton"}) {
    InputHelper::Reset();
    Input::SetButton(name, true);
    Frame(0.1f);
    EXPECT_TRUE(InputHelper::IsButtonDown()) << name;
    Input::SetButton(name, false);
    Frame(0.1f);
    EXPECT_TRUE(InputHelper::IsButtonUp()) << name;
  }
  // A button outside the select set must leave the state alone, even though it is down.
  Input::SetButton("Jump", true);
  Frame(0.1f);
  EXPECT_FALSE(InputHelper::IsButtonDown());
}

TEST_F(HelpersTest, SecondButtonRestartsTheClickAndKeepsItDownAfterTheFirstIsReleased) {
  Input::SetMouseButton(0, true);
  Frame(0.5f);
  Input::SetButton("XRI_Right_Trigger", true);
  Frame(0.25f);
  EXPECT_FLOAT_EQ(InputHelper::ClickStartTime(), 0.75f);
  // 0.5 s since the first press but only 0.25 s since the second.
  Frame(0.25f);
  EXPECT_FALSE(InputHelper::IsHoldingDown());
  Input::SetMouseButton(0, false);
  Frame(0.125f);
  EXPECT_TRUE(InputHelper::IsButtonDown());
  EXPECT_FALSE(InputHelper::IsButtonUp());
  // The time is now 1.125 s and the second press began at 0.75 s, so it has been held for 0.375 s.
  // Releasing the first button neither restarts nor ends that count.
  EXPECT_TRUE(InputHelper::IsHoldingDown());
  Input::SetButton("XRI_Right_Trigger", false);
  Frame(0.125f);
  EXPECT_FALSE(InputHelper::IsButtonDown());
  EXPECT_TRUE(InputHelper::IsButtonUp());
}

TEST_F(HelpersTest, ResetForgetsAPressInProgress) {
  Input::SetMouseButton(0, true);
  Frame(0.5f);
  InputHelper::Reset();
  EXPECT_TRUE(InputHelper::IsButtonUp());
  EXPECT_FALSE(InputHelper::IsButtonDown());
  EXPECT_EQ(InputHelper::ClickStartTime(), 0);
  // Still held: the next frame takes it up again, and with the press time cleared it counts
  // as long held.
  Frame(0.1f);
  EXPECT_TRUE(InputHelper::IsButtonDown());
  // No new press time is taken for a button that was already down, so at 0.6 s the press seems to
  // have begun at 0 and is past the holding limit.
  EXPECT_TRUE(InputHelper::IsHoldingDown());
}

// ---- dive clock ----

TEST_F(HelpersTest, TimeLeftGoesNegativeAfterTheLimit) {
  struct Case {
    float limit, current;
    int minutesLeft, secondsLeft;
    bool reached;
  };
  // Minutes round down while seconds keep the sign of the remainder, so 5 s over the limit reads
  // as -1 and -5, and the two must not be added up. Half a second over gives -1 for both. The
  // limit counts as reached at exactly 90. A limit of 0 means no limit: 1,000,000 s past it gives
  // -16667 and -40 but is not reached.
  const Case cases[] = {
      {90, 30, 1, 0, false}, {90, 95, -1, -5, true},        {90, 90.5f, -1, -1, true},
      {90, 90, 0, 0, true},  {0, 1e6f, -16667, -40, false},
  };
  for (const Case& c : cases) {
    TimeTracker t(c.limit);
    t.currentTime = c.current;
    EXPECT_EQ(t.MinutesLeft(), c.minutesLeft) << c.limit << " at " << c.current;
    EXPECT_EQ(t.SecondsLeft(), c.secondsLeft) << c.limit << " at " << c.current;
    EXPECT_EQ(t.ReachedTimeLimit(), c.reached) << c.limit << " at " << c.current;
    EXPECT_FLOAT_EQ(t.TotalTimeLeft(), c.limit - c.current);
  }
}

TEST_F(HelpersTest, ClockRunsOnScaledTimeAndCountsTotalMinutes) {
  TimeTracker t(10);
  Time::SetTimeScale(0.5f);
  engine->Tick(1);
  t.UpdateTimer();
  EXPECT_FLOAT_EQ(t.CurrentTime(), 0.5f);
  // A time scale of 0 stands for a paused game: the engine ticks on but the clock must not.
  Time::SetTimeScale(0);
  engine->Tick(1);
  t.UpdateTimer();
  EXPECT_FLOAT_EQ(t.CurrentTime(), 0.5f);

  t.currentTime = 3725.5f;  // 1 h 2 min 5.5 s
  EXPECT_EQ(t.Hours(), 1);
  // Minutes counts all minutes and does not start again at the hour: 3725 s are 62 minutes and 5
  // seconds, while Hours separately gives 1.
  EXPECT_EQ(t.Minutes(), 62);
  EXPECT_EQ(t.Seconds(), 5);
  t.ResetTimer();
  t.AddToTimeLimit(5);
  EXPECT_EQ(t.CurrentTime(), 0);
  EXPECT_EQ(t.TimeLimit(), 15);
  EXPECT_FALSE(TimeTracker().ReachedTimeLimit());
}

// ---- menu fades ----

TEST_F(HelpersTest, CanvasFadeFallsStepByStepAndEndsExactlyAtTheEndValue) {
  auto& group = SceneObject::Create("Menu").AddComponent<CanvasGroup>();
  group.alpha = 0.2f;
  Host().StartCoroutine(Tidemark::UIHelper::FadeCanvasGroup(&group, 1, 0, 2.5f, 0));
  // The start value is applied as soon as the routine starts, before any tick, and replaces the
  // 0.2 the group had.
  EXPECT_EQ(group.alpha, 1);
  float last = group.alpha;
  for (int frame = 0; frame < 120; ++frame) {
    engine->Tick(1.0f / 60);
    EXPECT_LE(group.alpha, last);
    last = group.alpha;
  }
  // 120 frames are 2 s of a 2.5 s fade, so about 0.2 is left; the bounds allow for small timing
  // differences. The 0.6 s after that passes the end.
  EXPECT_GT(group.alpha, 0.1f);
  EXPECT_LT(group.alpha, 0.3f);
  engine->RunFor(0.6f);
  EXPECT_EQ(group.alpha, 0);
}

TEST_F(HelpersTest, CanvasFadeDelayWaitsRealTimeAndShortensTheWindow) {
  auto& group = SceneObject::Create("Menu").AddComponent<CanvasGroup>();
  // The value differs from both ends of the fade, so any early write would show. It also lies
  // below 0.75, the least the fade can give once the 1.5 s wait in a 2 s window is over.
  group.alpha = 0.7f;
  Host().StartCoroutine(Tidemark::UIHelper::FadeCanvasGroup(&group, 0, 1, 2, 1.5f));
  engine->RunFor(1.4f);
  EXPECT_EQ(group.alpha, 0.7f);  // untouched while waiting
  engine->RunFor(0.2f);
  EXPECT_GT(group.alpha, 0.7f);  // already three quarters in: the window began with the wait
  engine->RunFor(0.5f);
  // At 2.1 s the 2 s window is over. Had it begun after the wait, it would run until 3.5 s and
  // alpha would still be below 1.
  EXPECT_EQ(group.alpha, 1);
}

TEST_F(HelpersTest, CanvasFadeOfAZeroLengthWindowNeverShowsANonNumber) {
  auto& group = SceneObject::Create("Menu").AddComponent<CanvasGroup>();
  Host().StartCoroutine(Tidemark::UIHelper::FadeCanvasGroup(&group, 1, 0, 0, 0));
  EXPECT_EQ(group.alpha, 1);
  engine->Tick(0.1f);
  // Dividing zero elapsed time by a zero length would give NaN, which equals nothing and would
  // fail here. The fade has to go straight to its end value.
  EXPECT_EQ(group.alpha, 0);
}

TEST_F(HelpersTest, CanvasFadeEndsQuietlyWhenItsGroupIsDestroyed) {
  auto& menu = SceneObject::Create("Menu");
  auto& group = menu.AddComponent<CanvasGroup>();
  // The routine runs on a separate host that outlives the menu, so destroying the menu does not
  // stop it. It has to notice that its group is gone and end itself, without touching the group
  // again.
  Component& host = Host();
  host.StartCoroutine(Tidemark::UIHelper::FadeCanvasGroup(&group, 1, 0, 2.5f, 0));
  engine->Tick(0.1f);
  SceneObject::Destroy(menu);
  engine->RunFor(3);
  EXPECT_EQ(host.RunningRoutines(), 0u);
}

// ---- VR mode ----

TEST_F(HelpersTest, VrSwitchesTakeEffectAFrameLaterAndStoreTheChoice) {
  Camera& camera = MainCamera();
  const float screen = Camera::screenAspect;
  Camera::screenAspect = 1.5f;
  Component& host = Host();

  host.StartCoroutine(VRHelper::SwitchToVR());
  // Starting the routine changes nothing yet; the device, the enabled state and the stored choice
  // follow on the next tick.
  EXPECT_FALSE(XRSettings::enabled());
  EXPECT_FALSE(Prefs::HasKey("vrEnabled"));
  engine->Tick(0.1f);
  EXPECT_EQ(XRSettings::loadedDeviceName(), "cardboard");
  EXPECT_TRUE(XRSettings::enabled());
  // The default of -1 tells a missing entry apart from a stored 0 or 1.
  EXPECT_EQ(Prefs::GetInt("vrEnabled", -1), 1);

  camera.aspect = 0.75f;  // one eye of the viewer
  host.StartCoroutine(VRHelper::SwitchOutOfVr());
  EXPECT_TRUE(XRSettings::enabled());
  engine->Tick(0.1f);
  EXPECT_EQ(XRSettings::loadedDeviceName(), "");
  EXPECT_FALSE(XRSettings::enabled());
  EXPECT_EQ(Prefs::GetInt("vrEnabled", -1), 0);
  // Leaving VR sets the camera back to the screen's aspect in place of the 0.75 used for one eye.
  EXPECT_FLOAT_EQ(camera.aspect, 1.5f);
  // screenAspect is static and TearDown does not reset it, so the test puts back the value it
  // saved.
  Camera::screenAspect = screen;
}

TEST_F(HelpersTest, MsaaFollowsTheHeadsetsRecommendation) {
  QualitySettings::antiAliasing = 2;
  HeadsetRuntime::SetRecommendedMsaaLevel(4);
  LogCapture log;
  VRHelper::AdjustMSAALevelToRecommendedSettings();
  EXPECT_TRUE(log.Has(LogLevel::Info,
                      "The current MSAA level is 2, but the recommended MSAA level is 4. "
                      "Switching to the recommended level."));
  EXPECT_EQ(QualitySettings::antiAliasing, 4);
  // Cleared so that the check below sees just the second call, which finds 4 already set and must
  // log nothing.
  log.Clear();
  VRHelper::AdjustMSAALevelToRecommendedSettings();
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(HelpersTest, StandaloneHeadsetIsToldApartFromThePhoneViewer) {
  struct Case {
    const char* device;
    bool headset;
  };
  for (const Case c : {Case{"Oculus", true}, Case{"cardboard", false}, Case{"", false}}) {
    // The old engine goes first: a plain assignment would build the new one while the old one
    // still existed.
    engine.reset();
    engine = std::make_unique<Engine>();
    Camera& camera = MainCamera();
    auto& manager = SceneObject::Create(HeadsetRuntime::kManagerObjectName);
    XRSettings::SetLoadedDevice(c.device);
    XRSettings::SetSupportedDevices({"cardboard", "Oculus"});
    EXPECT_FALSE(VRHelper::IsGoogleCardboard());  // fresh for every run
    LogCapture log;
    EXPECT_EQ(VRHelper::AdjustCameraIfOculusGo(), c.headset) << c.device;
    // The phone viewer is assumed whenever the headset is not found, so an empty device name also
    // counts as Cardboard.
    EXPECT_EQ(VRHelper::IsGoogleCardboard(), !c.headset) << c.device;
    EXPECT_EQ(manager.activeSelf(), c.headset) << c.device;
    EXPECT_EQ(camera.transform().localScale.z, c.headset ? 1.25f : 1.0f) << c.device;
    EXPECT_TRUE(log.Contains("cardboard, Oculus"));
  }
}

TEST_F(HelpersTest, ReticleIsLookedUpUntilOneIsThereAndAgainAfterItIsGone) {
  EXPECT_FALSE(VRHelper::IsReticleVisible());
  // Hiding and showing must do nothing, and not fail, while the scene has no reticle.
  VRHelper::HideReticle();
  VRHelper::ShowReticle();

  auto& reticle = SceneObject::Create("ReticlePointer");
  reticle.AddComponent<PointerReticle>();
  auto& renderer = reticle.AddComponent<MeshRenderer>();
  EXPECT_TRUE(VRHelper::IsReticleVisible());
  VRHelper::HideReticle();
  EXPECT_FALSE(renderer.enabled());
  EXPECT_FALSE(VRHelper::IsReticleVisible());

  SceneObject::DestroyImmediate(reticle);
  // The renderer found earlier is gone with its object, so a remembered pointer must not be used
  // again.
  EXPECT_FALSE(VRHelper::IsReticleVisible());
  auto& next = SceneObject::Create("ReticlePointer");
  next.AddComponent<PointerReticle>();
  // The new reticle starts hidden, so seeing it enabled below proves that ShowReticle looked it up
  // anew.
  next.AddComponent<MeshRenderer>().SetEnabled(false);
  VRHelper::ShowReticle();
  EXPECT_TRUE(next.GetComponent<MeshRenderer>()->enabled());
}

TEST_F(HelpersTest, GyroscopeTurnsTheCameraOnlyWhileVrIsOff) {
  (void)MainCamera();
  EXPECT_FALSE(VRHelper::HandleGyroscopeForMagicMirror());  // no gyroscope on this device

  engine.reset();
  engine = std::make_unique<Engine>();
  Camera& phone = MainCamera();
  Gyroscope::SetSupported(true);
  // The rates are subtracted from the camera's angles in one call: 0.5 turns x from 0 to 359.5,
  // and 2 turns y to 358. The 7 around z is ignored, which keeps the view from rolling.
  Gyroscope::SetRotationRate({0.5f, 2, 7});
  EXPECT_TRUE(VRHelper::HandleGyroscopeForMagicMirror());
  EXPECT_TRUE(Gyroscope::enabled());
  const Vector3 e = phone.transform().eulerAngles();
  EXPECT_NEAR(e.x, 359.5f, 1e-3);
  EXPECT_NEAR(e.y, 358.0f, 1e-3);
  EXPECT_NEAR(e.z, 0.0f, 1e-3);

  XRSettings::SetLoadedDevice("cardboard");
  XRSettings::SetEnabled(true);
  EXPECT_FALSE(VRHelper::HandleGyroscopeForMagicMirror());
}

TEST_F(HelpersTest, PanelFollowsTheViewOnlyPastItsLimits) {
  Camera& camera = MainCamera();
  auto& panel = SceneObject::Create("Menu Options");
  // Turns the camera, lets the panel follow, and returns the panel's angles with pitch and yaw as
  // signed values, so 345 reads as -15. The panel keeps its pose between calls, so each check
  // builds on the one before.
  auto look = [&](float pitch, float yaw) {
    camera.transform().SetEulerAngles({pitch, yaw, 0});
    VRHelper::LockToView(&panel, 25, 45);
    const Vector3 e = panel.transform().eulerAngles();
    return Vector3{e.x > 180 ? e.x - 360 : e.x, e.y > 180 ? e.y - 360 : e.y, e.z};
  };
  EXPECT_NEAR(look(0, 40).y, 0, 1e-3);    // within the limit: still
  EXPECT_NEAR(look(0, 60).y, 15, 1e-3);   // dragged along at the edge
  EXPECT_NEAR(look(0, -30).y, 15, 1e-3);  // back by 90: still
  // The panel stood at 15, which is 55 from -40, so it is pulled to the 45 degree edge: -40 + 45 =
  // 5.
  EXPECT_NEAR(look(0, -40).y, 5, 1e-3);
  const Vector3 up = look(-40, -40);
  // Pitch has its own limit of 25, so a view at -40 drags the panel to -15. Yaw is exactly 45
  // apart and stays.
  EXPECT_NEAR(up.x, -15, 1e-3);
  EXPECT_NEAR(up.y, 5, 1e-3);
  EXPECT_NEAR(up.z, 0, 1e-3);
}

TEST_F(HelpersTest, PanelFollowsSmoothlyWhenTheViewTurnsPastDueBehind) {
  Camera& camera = MainCamera();
  auto& panel = SceneObject::Create("Menu Options");
  panel.transform().SetEulerAngles({0, 134, 0});
  camera.transform().SetEulerAngles({0, 179, 0});
  VRHelper::LockToView(&panel, 25, 45);
  camera.transform().SetEulerAngles({0, 181, 0});
  VRHelper::LockToView(&panel, 25, 45);
  // The view at 181 is 47 from the panel at 134, so the panel moves 2 degrees to 136. Comparing
  // signed angles without wrapping would take 181 as -179, see a gap of 313 and throw the panel to
  // the other side.
  EXPECT_NEAR(panel.transform().eulerAngles().y, 136, 1e-3);
}

}  // namespace

/*
 * Runs one activity session from the black opening view to the return to the main menu. Awake
 * collects the scene's helpers, Start creates the clock and launches the routine that shows the
 * start panel, and StartPlaySession moves the session to InProgress. EndPlaySession sets Complete,
 * from which Update counts game time until it calls LoadMenu. The buoy handlers stop and restart
 * the game time this count depends on. Subclasses extend the steps through the virtual methods,
 * and the panels, buoy and fader may each be null.
 */
#include "dive/PlayerController.h"

#include "dashboard/DashboardPoster.h"
#include "dive/FoodPyramidPanel.h"
#include "dive/InfoPanel.h"
#include "dive/ReefscopeBuoy.h"
#include "dive/TagRewardSFXPlayer.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "session/AudioManager.h"
#include "session/FaderObject3D.h"
#include "session/GamePlayerInfo.h"
#include "session/InputHelper.h"
#include "session/VRHelper.h"

REEFSCOPE_HANDLER(PlayerController, ClickHandler_Buoy);
REEFSCOPE_HANDLER(PlayerController, ClickHandler_BuoyResume);
REEFSCOPE_HANDLER(PlayerController, ClickHandler_BuoyQuit);

namespace {

// The panels and the fader may be authored hidden; they are still the scene's.
template <class T>
T* FindOn(const char* objectName, const platform::Component& looker) {
  // A missing object and an object without the component end alike: one warning and a null result,
  // which callers check before use.
  platform::SceneObject* obj = platform::SceneObject::FindIncludingInactive(objectName);
  T* found = obj ? obj->GetComponent<T>() : nullptr;
  if (!found)
    platform::Log::Warning(looker.gameObject().Path() +
                           " found nothing it needs on an object "
                           "named '" +
                           objectName + "'");
  return found;
}

}  // namespace

void PlayerController::Configure(const platform::Settings& s) {
  sceneId = s.String("sceneId", sceneId);
  startTitle = s.String("startTitle", startTitle);
  startText = s.String("startText", startText);
  endTitle = s.String("endTitle", endTitle);
  endText = s.String("endText", endText);
  speed = s.Float("speed", speed);
  diveLength = s.Int("diveLength", diveLength);
  diveLengthWarningTime = s.Int("diveLengthWarningTime", diveLengthWarningTime);
  // The current mixer is kept when the setting yields none.
  if (auto mixer = platform::Assets::FromSetting<platform::AudioMixer>(s, "audioMixer"))
    audioMixer = std::move(mixer);
  hideReticleUnlessLookingUp = s.Bool("hideReticleUnlessLookingUp", hideReticleUnlessLookingUp);
  lookUpMinAngle = s.Float("lookUpMinAngle", lookUpMinAngle);
  lookUpMaxAngle = s.Float("lookUpMaxAngle", lookUpMaxAngle);
  waitToFadeOut = s.Int("waitToFadeOut", waitToFadeOut);
  fadeOutInSeconds = s.Int("fadeOutInSeconds", fadeOutInSeconds);
  postGameTimoutInSeconds = s.Int("postGameTimoutInSeconds", postGameTimoutInSeconds);
}

void PlayerController::Awake() {
  infoPanel = FindOn<InfoPanel>("InfoPanel", *this);
  if (InfoPanel* panel = infoPanel.get()) panel->HidePanel();
  // Unlike the FindOn lookups, this one gives no warning when nothing is found.
  rewardPlayer = GetComponentInChildren<TagRewardSFXPlayer>();
  buoy = FindOn<Reefscope::Buoy>("BuoyBuddy", *this);
  if (Reefscope::Buoy* b = buoy.get()) b->DisableEvents();
  fader = FindOn<FaderObject3D>("FaderObject", *this);
  // Alpha 1 is the black view that InitializePlaySession later clears.
  if (FaderObject3D* f = fader.get()) f->SetAlpha(1);
  // Every run of an activity is its own dive in the journal.
  GamePlayerInfo::Instance().GenerateDiveId();
}

void PlayerController::Start() {
  Tidemark::InputHelper::Reset();
  // The length is read here once; changing diveLength afterwards does not alter the clock.
  diveTimer.emplace(static_cast<float>(diveLength));
  VRHelper::AdjustCameraIfOculusGo();
  VRHelper::AdjustMSAALevelToRecommendedSettings();
  // Posts kept from earlier failures go out before this dive's own InitDive, which waits for the
  // next frame.
  if (DashboardPoster::IsThereStoredFailedPosts()) DashboardPoster::SubmitCacheOfFailedPosts();
  StartCoroutine(InitializePlaySession());
}

platform::Routine PlayerController::InitializePlaySession() {
  // The frame's wait lets a subclass finish its own Start before the panel is shown.
  co_await platform::NextFrame();
  // For the fader, FadeOut clears the view and FadeIn darkens it.
  if (FaderObject3D* f = fader.get()) f->FadeOut(2);
  OnInitializePlaySession();
  // A quit from the pause menu in the very first frame has already ended the session.
  if (gameState == GameState::Setup) gameState = GameState::WaitingToStart;
}

void PlayerController::OnInitializePlaySession() {
  DashboardPoster::InitDive(sceneId);
  // The food-pyramid panel takes precedence. This class never sets it, so without a subclass that
  // does, the InfoPanel is used.
  if (FoodPyramidPanel* pyramid = foodPyramidPanel.get())
    pyramid->DisplayPanel(startTitle, startText, 0, true);
  else if (InfoPanel* panel = infoPanel.get())
    panel->DisplayPanel(startTitle, startText, true, false);
}

void PlayerController::StartPlaySession() {
  // Set before the hook, so an override of OnStartPlaySession already sees InProgress.
  gameState = GameState::InProgress;
  OnStartPlaySession();
}

void PlayerController::OnStartPlaySession() {
  DashboardPoster::StartDive(sceneId);
}

void PlayerController::EndPlaySession(bool completed) {
  DashboardPoster::EndDive(sceneId);
  if (completed) DashboardPoster::SceneCompleted(sceneId);
  gameState = GameState::Complete;
  // The session can end while the start panel is still open, so panels are hidden before the end
  // panel is shown.
  if (InfoPanel* panel = infoPanel.get()) panel->HidePanel();
  const bool hasEndPanel = !endTitle.empty() && !endText.empty();
  if (FoodPyramidPanel* pyramid = foodPyramidPanel.get()) {
    pyramid->HidePanel();
    if (hasEndPanel) pyramid->DisplayPanel(endTitle, endText, 0, false);
  } else if (InfoPanel* panel = infoPanel.get(); panel && hasEndPanel) {
    panel->DisplayPanel(endTitle, endText, false, false);
  }
  // Runs beside the count in Update. With the defaults the view starts to darken 5 seconds after
  // the end, is black at 7, and the menu loads at 3 + 10 = 13.
  StartCoroutine(EndScreen());
}

platform::Routine PlayerController::EndScreen() {
  co_await platform::WaitForSeconds(static_cast<float>(waitToFadeOut));
  if (FaderObject3D* f = fader.get()) f->FadeIn(2);
}

void PlayerController::LoadMenu() {
  platform::SceneManager::LoadScene(MENU_SCENE);
}

void PlayerController::Update() {
  VRHelper::HandleGyroscopeForMagicMirror();
  // A phone viewer's back key arrives as the escape key; a web page keeps its own.
  if (VRHelper::IsGoogleCardboard() && platform::Application::isMobilePlatform() &&
      platform::Input::GetKeyDown(platform::KeyCode::Escape))
    platform::Application::Quit();

  if (gameState != GameState::Complete) {
    ShowReticleWhileLookingUp();
    return;
  }
  postGameTime += platform::Time::deltaTime();
  // The flag keeps LoadMenu to a single call, though Update may run again before the scene is
  // gone.
  if (!menuRequested_ &&
      postGameTime >= static_cast<float>(fadeOutInSeconds + postGameTimoutInSeconds)) {
    menuRequested_ = true;
    LoadMenu();
  }
}

void PlayerController::ShowReticleWhileLookingUp() {
  if (!hideReticleUnlessLookingUp) return;
  // A panel in view keeps the reticle hidden itself.
  const InfoPanel* panel = infoPanel.get();
  const FoodPyramidPanel* pyramid = foodPyramidPanel.get();
  if ((panel && panel->IsVisible()) || (pyramid && pyramid->IsVisible())) return;
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) return;
  // Looking up reads just below 360: 305 is 55 degrees up, 270 straight up at the surface.
  cameraVerticleAngle = camera->transform().localEulerAngles().x;
  // Both limits are included. With 270 and 305, a reading of 300 (60 degrees up) shows the
  // reticle, while 320 (40 degrees up) or a level 0 hides it.
  if (cameraVerticleAngle >= lookUpMinAngle && cameraVerticleAngle <= lookUpMaxAngle)
    VRHelper::ShowReticle();
  else
    VRHelper::HideReticle();
}

void PlayerController::OnApplicationQuit() {
  DashboardPoster::EndDive(sceneId);
}

void PlayerController::SetPausedAudio(bool paused) {
  platform::AudioMixer* mixer = audioMixer.get();
  if (!mixer) return;
  // Unpausing sets 0 decibels, not the level held before the pause. A drop of 20 decibels leaves a
  // tenth of the amplitude.
  mixer->SetFloat(AudioManager::AmbientSFXVolume, paused ? PAUSED_AMBIENT_DECIBELS : 0.0f);
  mixer->SetFloat(SFX_VOLUME, paused ? PAUSED_SFX_DECIBELS : 0.0f);
}

void PlayerController::ClickHandler_Buoy() {
  // Scale 0 stops everything timed in game seconds and also makes OrganismTagging ignore tags. The
  // fade below still has to run, so it is timed in real seconds.
  platform::Time::SetTimeScale(0);
  SetPausedAudio(true);
  if (FaderObject3D* f = fader.get()) f->FadeTo(PAUSED_FADER_ALPHA, PAUSE_FADE_SECONDS);
  if (Reefscope::Buoy* b = buoy.get()) b->ShowQuitOrResume();
}

// Undoes each step of ClickHandler_Buoy; gameState was not touched by the pause, so the session
// continues where it stood.
void PlayerController::ClickHandler_BuoyResume() {
  platform::Time::SetTimeScale(1);
  SetPausedAudio(false);
  if (FaderObject3D* f = fader.get()) f->FadeOut(PAUSE_FADE_SECONDS);
  if (Reefscope::Buoy* b = buoy.get()) b->CloseQuitOrResume();
}

void PlayerController::ClickHandler_BuoyQuit() {
  SetPausedAudio(false);
  // Must be back at 1 before the session ends: EndScreen's wait and the count in Update run on
  // game time, and at 0 the menu would never load.
  platform::Time::SetTimeScale(1);
  if (Reefscope::Buoy* b = buoy.get()) b->CloseQuitOrResume();
  if (FaderObject3D* f = fader.get()) f->FadeOut(PAUSE_FADE_SECONDS);
  // With the buoy switched off, the pause menu is not offered again during the end screen.
  if (Reefscope::Buoy* b = buoy.get()) b->gameObject().SetActive(false);
  // False leaves out the SceneCompleted report; EndDive is still posted.
  EndPlaySession(false);
}

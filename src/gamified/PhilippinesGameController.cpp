// The gamified dive's menu, loading and play; the game over and its texts are in
// PhilippinesGameOver.cpp.
#include "gamified/PhilippinesGameController.h"

#include "dive/BluecrestBuoy.h"
#include "dive/OxygenMask.h"
#include "dive/TagRewardSFXPlayer.h"
#include "gamified/ScoreBoard.h"
#include "gamified/ScoreText.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/AsciiCase.h"
#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/xr/XR.h"
#include "session/FaderObject3D.h"
#include "session/InputHelper.h"
#include "session/RuntimePlayerSettings.h"
#include "session/UIHelper.h"
#include "session/VRHelper.h"

REEFSCOPE_COMPONENT_AS(Bluecrest::PhilippinesGameController, "Bluecrest.PhilippinesGameController");
// These entries repeat the method names exactly as spelled, odd spellings included, so renaming a
// handler means changing its entry too.
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, ClickHandler_StartPhilippines);
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, StartPhilippines);
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, ClickHandler_SelectGameMode);
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, ClickHander_Begin);
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, ClickHandler_RestartPhillippines);
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, ClickHandler_ToggleVR);
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, ClickHandler_Buoy);
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, ClickHandler_BuoyResume);
REEFSCOPE_HANDLER(Bluecrest::PhilippinesGameController, ClickHandler_BuoyQuit);

using Tidemark::InputHelper;
using Tidemark::UIHelper;

namespace Bluecrest {
namespace {

constexpr const char* kAmbientVolume = "Ambient SFX - Volume";
constexpr const char* kSfxVolume = "SFX - Volume";
constexpr const char* kChestOpen = "Is Open";
constexpr float kMenuFadeSeconds = 2.5f;
constexpr float kViewFadeSeconds = 2;
constexpr float kPausedFaderAlpha = 0.66f;
constexpr float kPauseFadeSeconds = 0.875f;

// Inactive objects are searched too, because parts of the menu may be hidden when they are looked
// up. A missing object is logged and returned as null, so users of the result must check it.
platform::SceneObject* Named(const char* name, const platform::Component& looker) {
  platform::SceneObject* obj = platform::SceneObject::FindIncludingInactive(name);
  if (!obj)
    platform::Log::Warning(looker.gameObject().Path() + " found no object named '" + name + "'");
  return obj;
}

// Warns about a missing component only when the object itself exists; otherwise Named has already
// reported it.
template <class T>
T* On(const char* name, const platform::Component& looker) {
  platform::SceneObject* obj = Named(name, looker);
  T* found = obj ? obj->GetComponent<T>() : nullptr;
  if (obj && !found)
    platform::Log::Warning(looker.gameObject().Path() + " found nothing it needs on '" + name +
                           "'");
  return found;
}

// A reference that was not found or has gone is passed over, so callers need no check of their
// own.
void SetShown(const platform::Ref<platform::SceneObject>& obj, bool shown) {
  if (platform::SceneObject* o = obj.get()) o->SetActive(shown);
}

void TakesPointer(const platform::Ref<platform::CanvasGroup>& group, bool takes) {
  if (platform::CanvasGroup* g = group.get()) g->blocksRaycasts = takes;
}

}  // namespace

PhilippinesGameController::PhilippinesGameController() = default;
PhilippinesGameController::~PhilippinesGameController() = default;

void PhilippinesGameController::Configure(const platform::Settings& s) {
  playerSpeed = s.Float("playerSpeed", playerSpeed);
  diveLength = s.Float("diveLength", diveLength);
  // The mixer is replaced only when the setting yields one; otherwise the present mixer stays.
  if (auto mixer = platform::Assets::FromSetting<platform::AudioMixer>(s, "audioMixer"))
    audioMixer = std::move(mixer);
}

// Gathers the references that the later steps use. Lookups that fail leave a null reference, and
// the game goes on without that object.
void PhilippinesGameController::Awake() {
  ShowVersion();
  menuOptions = On<platform::CanvasGroup>("MenuOptions", *this);
  startButton = On<platform::Button>("StartGameButton", *this);
  menuSpotlight = Named("MenuSpotlight", *this);
  playerSpotlight = Named("PlayerSpotlight", *this);
  startInformation = Named("StartInformation", *this);
  loadingText = Named("LoadingText", *this);
  startGameMenu = On<platform::CanvasGroup>("Start Game Menu", *this);
  chestAnimator = On<platform::Animator>("Treasure Chest", *this);
  restartOptions = On<platform::CanvasGroup>("RestartOptions", *this);
  finalScoreText = On<platform::Text>("FinalScore", *this);
  fader = On<FaderObject3D>("FaderObject", *this);
  playerObject = Named("Player", *this);
  scoreText = On<ScoreText>("Score Text", *this);
  scoreboard = On<ScoreBoard>("Score Sign", *this);
  buoy = On<Buoy>("Buoy", *this);
  oxygenMask = On<OxygenMask>("Oxygen Mask", *this);
  rewardPlayer = GetComponentInChildren<TagRewardSFXPlayer>();

  // Taken before any swimming, as this is the pose Restart returns the diver to.
  if (platform::SceneObject* diver = playerObject.get()) {
    playerObjectOriginalPosition = diver->transform().position();
    playerObjectOriginalRotation = diver->transform().rotation();
  }
  // The view starts covered, and SwitchToMenu fades the cover out.
  if (FaderObject3D* f = fader.get()) f->SetAlpha(1);
  SetShown(startInformation, false);
  if (platform::SceneObject* info = startInformation.get())
    if (auto* group = info->GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = false;
  if (Buoy* b = buoy.get()) b->DisableEvents();

  // There are three cases. A build off the headset loses the runtime's manager object and keeps
  // its VR toggle; the editor without a headset only hides the toggle; on the headset the toggle
  // is hidden and foveated rendering is set where supported.
  const bool headset = platform::AsciiLower(platform::XRSettings::loadedDeviceName()) == "oculus";
  if (!headset && !platform::Application::isEditor()) {
    if (platform::SceneObject* manager =
            platform::SceneObject::Find(platform::HeadsetRuntime::kManagerObjectName)) {
      manager->SetActive(false);
      platform::Log::Info("Not on the standalone headset: its runtime's manager is removed");
    }
    return;
  }
  if (platform::SceneObject* toggle = platform::SceneObject::Find("ToggleVRButton"))
    toggle->SetActive(false);
  if (!headset) return;
  if (platform::HeadsetRuntime::fixedFoveatedRenderingSupported())
    platform::HeadsetRuntime::SetFixedFoveatedRenderingLevel(
        static_cast<int>(platform::FixedFoveatedRenderingLevel::HighTop));
  else
    platform::Log::Info("Fixed foveated rendering is not supported on this headset");
}

// Version 1.2 with build number 34 reads "V 1.2.34", with the timestamp on the second line.
// Without the camera's settings both parts are left empty, giving "V 1.2." and a blank line.
void PhilippinesGameController::ShowVersion() {
  platform::SceneObject* label = platform::SceneObject::Find("VersionLabel");
  platform::Text* text = label ? label->GetComponent<platform::Text>() : nullptr;
  if (!text) return;
  // The camera has not joined the scene's cameras yet at creation: found by its tag.
  const platform::SceneObject* camera = platform::SceneObject::FindWithTag("MainCamera");
  const RuntimePlayerSettings* settings =
      camera ? camera->GetComponent<RuntimePlayerSettings>() : nullptr;
  text->text = "V " + platform::Application::version() + "." +
               (settings ? settings->oculusGoBuildNumber : "") + "\n" +
               (settings ? settings->timestamp : "");
}

// The menu is entered here and not in Awake, after the camera has been adjusted. It relies on the
// references Awake has found.
void PhilippinesGameController::Start() {
  InputHelper::Reset();
  VRHelper::AdjustCameraIfOculusGo();
  VRHelper::AdjustMSAALevelToRecommendedSettings();
  SwitchToMenu();
}

void PhilippinesGameController::Update() {
  VRHelper::HandleGyroscopeForMagicMirror();
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) platform::Application::Quit();
  // Read every frame, so that a press begun on a menu button is not taken for a long hold.
  InputHelper::CheckInputs();
  // At most one step runs per frame, even when a step changes the state. Outside InProgress and
  // Menu neither swimming nor loading goes on.
  if (currentGameState == GameState::InProgress)
    InProgressStep();
  else if (currentGameState == GameState::Menu)
    MenuStep();
}

// Entered at the start, after a restart and after a failed load, so it must restore everything
// those paths may have changed.
void PhilippinesGameController::SwitchToMenu() {
  currentGameState = GameState::Menu;
  if (platform::CanvasGroup* restart = restartOptions.get()) restart->gameObject().SetActive(false);
  SetShown(menuSpotlight, true);
  SetShown(playerSpotlight, false);
  if (platform::CanvasGroup* menu = menuOptions.get()) {
    // Made transparent before it is activated, so the menu does not flash up at full strength
    // ahead of its fade.
    menu->alpha = 0;
    menu->gameObject().SetActive(true);
  }
  if (FaderObject3D* f = fader.get()) f->FadeOut(kViewFadeSeconds);
  // The handle is kept so that StartScene can stop this fade if the player starts early.
  menuFade_ =
      StartCoroutine(UIHelper::FadeCanvasGroup(menuOptions.get(), 0, 1, kMenuFadeSeconds, 0));
  if (platform::Button* start = startButton.get()) start->interactable = true;
  TakesPointer(menuOptions, true);
}

void PhilippinesGameController::ClickHandler_StartPhilippines() {
  StartPhilippines();
}

void PhilippinesGameController::StartPhilippines() {
  // The three tests together allow one load at a time: preparingToLoad covers the stretch until
  // the load exists, and loadedDive the stretch from then until play begins.
  if (currentGameState != GameState::Menu || preparingToLoad || loadedDive) return;
  StartCoroutine(StartScene());
}

// Closes the menu, shows the information panel and begins loading the reef without activating it.
// From there MenuStep watches the progress.
platform::Routine PhilippinesGameController::StartScene() {
  preparingToLoad = true;
  if (platform::Button* start = startButton.get()) start->interactable = false;
  TakesPointer(menuOptions, false);
  TakesPointer(startGameMenu, false);
  if (platform::Animator* chest = chestAnimator.get()) chest->SetBool(kChestOpen, true);
  // A start pressed while the menu still fades in: the fade out takes over from it.
  if (menuFade_) StopCoroutine(menuFade_);
  menuFade_ = {};
  co_await UIHelper::FadeCanvasGroup(menuOptions.get(), 1, 0, kMenuFadeSeconds, 0);
  SetShown(startInformation, true);
  SetShown(loadingText, true);
  if (platform::SceneObject* info = startInformation.get())
    if (auto* group = info->GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = true;
  co_await platform::NextFrame();
  // The last game's reef goes first: two reefs at once would be counted together.
  if (diveUnloadPending_) {
    // Named, not a temporary: GCC 12 destroys the temporary's condition twice (see WaitUntil).
    platform::WaitUntil unloaded([this] { return !diveUnloadPending_; });
    co_await unloaded;
  }
  // The new reef needs its own count, and CountTheReef does nothing while this flag is true.
  reefCounted_ = false;
  loadedDive =
      platform::SceneManager::LoadSceneAsync(DIVE_SCENE, platform::LoadSceneMode::Additive);
  // Holds the loaded scene back until ActivateNextScene releases it. MenuStep also reads this flag
  // to see that the release has not happened yet.
  loadedDive->allowSceneActivation = false;
  preparingToLoad = false;
  if (loadedDive->failed()) {
    // A build without the reef: back to the menu rather than "Loading" for ever.
    platform::Log::Error("*** ERROR: The reef '" + std::string(DIVE_SCENE) +
                         "' could not be loaded. ***");
    // Dropping the failed load lets StartPhilippines accept another attempt.
    loadedDive.reset();
    SetShown(startInformation, false);
    if (platform::Animator* chest = chestAnimator.get()) chest->SetBool(kChestOpen, false);
    SwitchToMenu();
  }
  co_await platform::NextFrame();
}

// Waits for the load to reach 0.9, the point at which it is ready but still held back.
// ActivateNextScene then raises allowSceneActivation, which keeps this from starting it again.
void PhilippinesGameController::MenuStep() {
  platform::AsyncOperation* load = loadedDive.get();
  if (!preparingToLoad && load && !load->allowSceneActivation && load->progress() >= 0.9f)
    StartCoroutine(ActivateNextScene());
}

// Gives the released scene 2 seconds of real time before the mode buttons take the pointer, and a
// further second of game time before the count. A player may therefore choose a mode first, in
// which case SwitchToInProgress has already counted and the call here does nothing.
platform::Routine PhilippinesGameController::ActivateNextScene() {
  loadedDive->allowSceneActivation = true;
  co_await platform::WaitForSecondsRealtime(2);
  TakesPointer(startGameMenu, true);
  SetShown(loadingText, false);
  co_await platform::WaitForSeconds(1);
  CountTheReef();
}

// Counts once per loaded reef. A second count during play would build a new counter and lose the
// creatures already found.
void PhilippinesGameController::CountTheReef() {
  if (reefCounted_) return;
  creatureCounter = std::make_unique<CreatureCounter>();
  reefCounted_ = true;
}

// The name must match exactly: "Freeplay" is accepted, "freeplay" is logged as an error. A valid
// choice made outside the menu is ignored without a message.
void PhilippinesGameController::ClickHandler_SelectGameMode(const std::string& mode) {
  const std::optional<GameMode> chosen = ParseGameMode(mode);
  if (!chosen) {
    platform::Log::Error("*** ERROR: Invalid game mode selected! ***");
    return;
  }
  if (currentGameState != GameState::Menu) return;
  currentGameMode = *chosen;
  if (ScoreBoard* sign = scoreboard.get()) sign->ChangeDisplayToGameMode(currentGameMode);
  StartCoroutine(BeginGame());
}

// Begins with whatever mode is already set, leaving the mode and the score sign unchanged.
void PhilippinesGameController::ClickHander_Begin() {
  if (currentGameState != GameState::Menu) return;
  StartCoroutine(BeginGame());
}

platform::Routine PhilippinesGameController::BeginGame() {
  SwitchToInProgress();
  co_await platform::NextFrame();
}

// Turns the menu into a running game. The timer is created here, and InProgressStep dereferences
// it unchecked, so InProgress must not be entered by another way.
void PhilippinesGameController::SwitchToInProgress() {
  // The load is finished with. Releasing it also lets StartPhilippines load again once the menu is
  // back.
  loadedDive.reset();
  // A mode chosen the moment the buttons answer comes before the count: count the reef now,
  // so that this game's tags are counted and can complete its mission.
  if (platform::SceneManager::GetSceneByName(DIVE_SCENE)) CountTheReef();
  currentGameState = GameState::InProgress;
  if (platform::Animator* chest = chestAnimator.get()) chest->SetBool(kChestOpen, false);
  TakesPointer(startGameMenu, false);
  // Freeplay gets a limit of -1 and counts its warning as already played, so InProgressStep gives
  // none. The other modes run for diveLength seconds with the warning still to come.
  if (currentGameMode == GameMode::Freeplay) {
    diveTimer.emplace(-1.0f);
    timeWarningPlayer = true;
  } else {
    diveTimer.emplace(diveLength);
    timeWarningPlayer = false;
  }
  if (ScoreText* score = scoreText.get()) score->ResetScore();
  SetShown(menuSpotlight, false);
  if (Buoy* b = buoy.get()) b->EnableEvents();
  // Clears any leftover motion, so that the dive begins at rest.
  StopDiver();
  SetShown(playerSpotlight, true);
  SetShown(startInformation, false);
}

// Advances the clock, then ends the game or gives the low-time warning, refreshes the buoy and
// moves the diver. If WARNING_SECONDS_LEFT were 30 and the limit 120, the warning would play at
// about 90 seconds, and only once because the flag is raised with it.
void PhilippinesGameController::InProgressStep() {
  diveTimer->UpdateTimer();
  const bool timeUp = diveTimer->ReachedTimeLimit();
  if (timeUp) {
    SwtichToGameOver();
  } else if (diveTimer->TimeLimit() > 0 && !timeWarningPlayer &&
             diveTimer->TotalTimeLeft() <= WARNING_SECONDS_LEFT) {
    if (OxygenMask* mask = oxygenMask.get()) mask->PlayWarning();
    timeWarningPlayer = true;
  }
  // Also in the frame the time ran out, so the buoy then reads that the dive is over.
  if (Buoy* b = buoy.get()) b->SetText(BuoyText(currentGameMode, *diveTimer, Score()));
  // The dive is over, so a button still held no longer moves the diver in this frame.
  if (timeUp) return;
  if (InputHelper::IsHoldingDown()) {
    // Along the whole view: looking down dives deeper, looking up rises.
    if (const platform::Camera* camera = platform::Camera::main())
      transform().Translate(camera->transform().forward() *
                            (playerSpeed * platform::Time::deltaTime()));
  }
}

bool PhilippinesGameController::IsPlaying() const {
  return currentGameState == GameState::InProgress;
}

// Uses the mode in play at the moment of the tag. With a counter present this also raises its
// found counts, so it should be called once per tagged organism.
TagOutcome PhilippinesGameController::CountTaggedCreature(const TaggableOrganism& organism) {
  // Without a reef (a game begun before one was loaded) tags still reward by the mode's rules;
  // only a mission cannot be complete.
  if (creatureCounter) return creatureCounter->CountTagged(organism, currentGameMode);
  return {CreatureCounter::IsRewarded(organism, currentGameMode), false};
}

// The state test matters when the time runs out around the same moment: a game that is already
// over is not ended a second time.
void PhilippinesGameController::MissionCompleted() {
  if (currentGameState == GameState::InProgress) SwtichToGameOver();
}

void PhilippinesGameController::ClickHandler_RestartPhillippines() {
  // Accepted only after a finished game; SwitchToMenu leaves this state, so later presses are
  // ignored.
  if (currentGameState != GameState::Complete) return;
  StartCoroutine(Restart());
}

// Puts the diver back in the pose saved by Awake and stops its motion, since a moved body would
// otherwise keep its velocity. The reef is not loaded here but by the next start from the menu.
platform::Routine PhilippinesGameController::Restart() {
  if (platform::SceneObject* button =
          platform::SceneObject::FindIncludingInactive("RestartGameButton"))
    if (auto* b = button->GetComponent<platform::Button>()) b->interactable = false;
  if (platform::SceneObject* diver = playerObject.get()) {
    diver->transform().SetPosition(playerObjectOriginalPosition);
    diver->transform().SetRotation(playerObjectOriginalRotation);
  }
  StopDiver();
  SwitchToMenu();
  co_await platform::NextFrame();
}

// The direction is chosen when the button is pressed, from whether VR is enabled at that moment.
void PhilippinesGameController::ClickHandler_ToggleVR() {
  StartCoroutine(platform::XRSettings::enabled() ? VRHelper::SwitchOutOfVr()
                                                 : VRHelper::SwitchToVR());
}

// Effects are lowered much further than the ambience, to -80 against -20, and both return to 0.
// Without a mixer pausing simply leaves the sound alone.
void PhilippinesGameController::SetPausedAudio(bool paused) {
  platform::AudioMixer* mixer = audioMixer.get();
  if (!mixer) return;
  mixer->SetFloat(kAmbientVolume, paused ? -20.0f : 0.0f);
  mixer->SetFloat(kSfxVolume, paused ? -80.0f : 0.0f);
}

// Pauses by stopping game time while the state stays InProgress. Update therefore still runs its
// step, but a frame time of 0 gives the swimming movement a length of 0.
void PhilippinesGameController::ClickHandler_Buoy() {
  if (currentGameState != GameState::InProgress) return;
  platform::Time::SetTimeScale(0);
  SetPausedAudio(true);
  if (FaderObject3D* f = fader.get()) f->FadeTo(kPausedFaderAlpha, kPauseFadeSeconds);
  if (Buoy* b = buoy.get()) b->ShowQuitOrResume();
}

// Undoes each step of ClickHandler_Buoy: time, sound, fader and the buoy's choice.
void PhilippinesGameController::ClickHandler_BuoyResume() {
  platform::Time::SetTimeScale(1);
  SetPausedAudio(false);
  if (FaderObject3D* f = fader.get()) f->FadeOut(kPauseFadeSeconds);
  if (Buoy* b = buoy.get()) b->CloseQuitOrResume();
}

void PhilippinesGameController::ClickHandler_BuoyQuit() {
  SetPausedAudio(false);
  // Game time has to run again before the game over, or any wait on it begun there would not
  // finish.
  platform::Time::SetTimeScale(1);
  if (Buoy* b = buoy.get()) b->CloseQuitOrResume();
  // The restoring steps above run in any state, but only a game in progress can be ended.
  if (currentGameState == GameState::InProgress) SwtichToGameOver();
}

// Does nothing when the player object or its rigid body is absent.
void PhilippinesGameController::StopDiver() {
  platform::SceneObject* diver = playerObject.get();
  if (auto* body = diver ? diver->GetComponent<platform::Rigidbody>() : nullptr)
    body->velocity = {};
}

// Without a score display the score reads as 0, which is also what the buoy then shows.
int PhilippinesGameController::Score() const {
  const ScoreText* score = scoreText.get();
  return score ? score->Points() : 0;
}

}  // namespace Bluecrest

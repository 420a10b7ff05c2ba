// The menu's creation, its first start, the frame step, the buttons and the in-world keyboard.
// Signing in lives in MainMenuSignIn.cpp, progress and activities in MainMenuActivities.cpp.
#include "session/menu/MainMenuController.h"

#include "accounts/StoredSignIn.h"
#include "accounts/TidemarkAccounts.h"
#include "dashboard/DashboardPoster.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/AsciiCase.h"
#include "platform/base/Log.h"
#include "platform/base/TextCase.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualKeyboard.h"
#include "platform/storage/EncryptedPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/xr/XR.h"
#include "session/ClassroomIntegration.h"
#include "session/GamePlayerInfo.h"
#include "session/InputHelper.h"
#include "session/LaunchParameters.h"
#include "session/SelectorView.h"
#include "session/VRHelper.h"

using platform::Log;
using platform::SceneObject;

REEFSCOPE_COMPONENT(MainMenuController);
REEFSCOPE_HANDLER(MainMenuController, OnTMXLoginPressed);
REEFSCOPE_HANDLER(MainMenuController, OnSwitchClassOrUser);
REEFSCOPE_HANDLER(MainMenuController, ClickHandler_ToggleVR);
REEFSCOPE_HANDLER(MainMenuController, ClickHandler_ViewHunt);
REEFSCOPE_HANDLER(MainMenuController, ClickHandler_StartDive);
REEFSCOPE_HANDLER(MainMenuController, ClickHandler_GoOnBoat);
REEFSCOPE_HANDLER(MainMenuController, ClickHandler_StartExamining);

namespace {

// How loud the key clicks are against the source's own volume.
constexpr float kKeyClickVolume = 0.35f;

// Characters, not bytes: a code typed with an accented letter is still five keys long.
size_t Utf8Length(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void SetShown(SceneObject* obj, bool shown) {
  if (obj) obj->SetActive(shown);
}

}  // namespace

void MainMenuController::Configure(const platform::Settings& s) {
  using platform::Button;
  buttonCanvas = s.Object("buttonCanvas");
  buttonRaycaster = s.Get<platform::GraphicRaycaster>("buttonRaycaster");
  diveButton = s.Get<Button>("diveButton");
  boatButton = s.Get<Button>("boatButton");
  sitesButton = s.Get<Button>("sitesButton");
  toggleVRButton = s.Get<Button>("toggleVRButton");
  userName = s.Get<platform::Text>("userName");
  fadeInImage = s.Get<platform::Image>("fadeInImage");
  noticeImage = s.Get<platform::Image>("noticeImage");
  noticeText = s.Object("noticeText");
  clickToContinueText = s.Object("clickToContinueText");
  selectorView = s.Get<SelectorView>("selectorView");
  canvasForKeyboard = s.Object("canvasForKeyboard");
  fakeInputForKeyboard = s.Get<platform::InputField>("fakeInputForKeyboard");
  tmxLoginPrompt = s.Object("tmxLoginPrompt");
  txtTMXClassroomCode = s.Get<platform::InputField>("txtTMXClassroomCode");
  audioSourceKeyboard = s.Get<platform::AudioSource>("audioSourceKeyboard");
  sndKeyboardKeyClick =
      platform::Assets::FromSetting<const platform::AudioClip>(s, "sndKeyboardKeyClick");
  sndKeyboardDeleteClick =
      platform::Assets::FromSetting<const platform::AudioClip>(s, "sndKeyboardDeleteClick");
  lockViewHolder = s.Object("lockViewHolder");
  lockViewXLimit = s.Float("lockViewXLimit", lockViewXLimit);
  lockViewYLimit = s.Float("lockViewYLimit", lockViewYLimit);
}

void MainMenuController::Awake() {
  gamePlayerInfo = &GamePlayerInfo::Instance();

  if (platform::Image* fade = fadeInImage.get()) fade->gameObject().SetActive(true);
  if (platform::Image* backdrop = noticeImage.get()) backdrop->gameObject().SetActive(true);
  SetShown(noticeText.get(), false);
  SetShown(clickToContinueText.get(), false);
  if (SelectorView* selector = selectorView.get()) selector->Hide();
  ChangeSceneButtonAccess(diveButton.get(), false);
  ChangeSceneButtonAccess(boatButton.get(), false);
  ChangeSceneButtonAccess(sitesButton.get(), false);

  TidemarkAccounts* client = TidemarkAccounts::instance();
  // Only a web page that has come back to its menu signs in again with the stored code; a
  // freshly opened one signs in with the code of its own address.
  if (client && !platform::Application::absoluteURL().empty())
    client->autoLogin = SceneObject::Find(WEB_LAUNCHED) != nullptr;

  if (!client) {
    Log::Warning("MainMenuController: the scene has no class-code client; nobody can sign in");
    return;
  }
  // Guarded: the client's events may still be raised while this scene goes away.
  const platform::Ref<MainMenuController> self(this);
  client->onTidemarkGotClassData.Subscribe(
      [self] {
        if (self) self->OnTidemarkLogin();
      },
      this);
  client->onTidemarkUserLoggedOut.Subscribe(
      [self] {
        if (self) self->OnLogout();
      },
      this);
  client->onTidemarkUserLoginError.Subscribe(
      [self](const std::string& message) {
        if (self) self->OnTidemarkFailedLogin(message);
      },
      this);
  subscribedTo_ = client;
}

void MainMenuController::OnDestroy() {
  if (TidemarkAccounts* client = subscribedTo_.get()) {
    client->onTidemarkGotClassData.UnsubscribeOwner(this);
    client->onTidemarkUserLoggedOut.UnsubscribeOwner(this);
    client->onTidemarkUserLoginError.UnsubscribeOwner(this);
  }
}

void MainMenuController::Start() {
  UpdateVersionLabel();
  CrossFadeAlpha(noticeImage.get(), 0, 0);

  const std::string& page = platform::Application::absoluteURL();
  if (page.empty()) {
    // Headset or desktop: a stored scientist and class code bring the player straight back.
    platform::EncryptedPrefs::SetKey(ClassroomIntegration::Key());
    const bool storedPlayer =
        !platform::EncryptedPrefs::GetString(GamePlayerInfo::PLAYERPREF_KEY).empty();
    // The stored code is the class's only while the class-code sign-in is the one remembered:
    // the Google sign-in keeps its own code there, and waiting for a class sign-in that never
    // comes would leave the menu at "Logging in..." with its buttons hidden.
    const bool storedCode = !StoredSignIn::CodeOf(StoredSignIn::CLASS_CODE).empty();
    if (storedPlayer && storedCode) {
      DisplayLoggingIn();
      if (GamePlayerInfo* record = gamePlayerInfo.get()) record->RestorePlayer();
      restoringGamePlayerInfo = true;
    } else if (storedCode) {
      DisplayLoggingIn();
    }
    ActiveButtonObjects(true);
  } else if (!SceneObject::Find(WEB_LAUNCHED)) {
    // The page was just opened from the journal: remember that for when the menu comes back.
    SceneObject& marker = SceneObject::Create(WEB_LAUNCHED);
    SceneObject::DontDestroyOnLoad(marker);
    StartFromPageAddress();
  } else {
    // Back from an activity in a browser tab: the journal is where the class goes next.
    CrossFadeAlpha(noticeImage.get(), 1, 0);
    SetNotice(CLOSE_THIS_TAB);
    VRHelper::HideReticle();
    ActiveButtonObjects(false);
  }

  if (DashboardPoster::IsThereStoredFailedPosts()) DashboardPoster::SubmitCacheOfFailedPosts();
  VRHelper::AdjustCameraIfOculusGo();
  VRHelper::AdjustMSAALevelToRecommendedSettings();
  const bool standaloneHeadset =
      platform::AsciiLower(platform::XRSettings::loadedDeviceName()) == "oculus";
  if (standaloneHeadset || !page.empty() || platform::Application::isEditor())
    if (platform::Button* toggle = toggleVRButton.get()) toggle->gameObject().SetActive(false);
  CrossFadeAlpha(fadeInImage.get(), 0, 5);
}

void MainMenuController::StartFromPageAddress() {
  const auto parameters = LaunchParameters::Parse(platform::Application::absoluteURL());
  const auto code = parameters.find(LaunchParameters::QUICKLAUNCH);
  // "quicklaunch=" with nothing after it names no class: the page waits for a typed code.
  if (code == parameters.end() || code->second.empty()) return;
  const auto take = [&parameters](const char* name) {
    const auto it = parameters.find(name);
    return it == parameters.end() ? std::string() : it->second;
  };
  launchingFromLink = true;
  launchingFromLinkUserId = take(LaunchParameters::USERID);
  launchingFromLinkScene = take(LaunchParameters::SCENE);
  DisplayLoggingIn();
  if (TidemarkAccounts* client = TidemarkAccounts::instance())
    client->ReceivedCode(platform::LowerCase(code->second));
}

void MainMenuController::Update() {
  VRHelper::HandleGyroscopeForMagicMirror();
  VRHelper::LockToView(lockViewHolder.get(), lockViewXLimit, lockViewYLimit);

  SceneObject* clickToContinue = clickToContinueText.get();
  if (loadedDive && !loadedDive->failed() && loadedDive->isDone() && clickToContinue &&
      !clickToContinue->activeSelf()) {
    clickToContinue->SetActive(true);
    waitForMouseUp = true;
  }
  if (clickToContinue && clickToContinue->activeSelf()) {
    Tidemark::InputHelper::CheckInputs();
    // Hiding the text at once keeps this to one start.
    if (waitForMouseUp && Tidemark::InputHelper::IsButtonDown())
      StartCoroutine(ActivateNextScene());
  }

  // The phone's back button leaves the game when it sits in a viewer.
  if (VRHelper::IsGoogleCardboard() && platform::Application::absoluteURL().empty() &&
      platform::Input::GetKeyDown(platform::KeyCode::Escape))
    platform::Application::Quit();

  if (statusCheckNextTime != 0 && statusCheckNextTime < platform::Time::time()) {
    statusCheckNextTime = 0;
    RequestProgress(statusCheckLastData);
  }
}

void MainMenuController::OnTMXLoginPressed() {
  DisplayLoggingIn();
  ShowInputForClasscode();
}

void MainMenuController::ShowInputForClasscode() {
  const platform::Ref<MainMenuController> self(this);
  platform::VirtualKeyboard::Callbacks callbacks;
  callbacks.onSendKey = [self](const std::string& key) {
    if (self) self->OnSendKey_Handler(key);
  };
  callbacks.onTextUpdate = [self](const std::string& text) {
    if (self) self->OnTextUpdate_Handler(text);
  };
  callbacks.onClose = [self] {
    if (self) self->OnKeyboardClose_Handler();
  };
  platform::VirtualKeyboard::Current().Open(canvasForKeyboard.get(), fakeInputForKeyboard.get(),
                                            platform::KeyboardLayout::Alphanumeric,
                                            std::move(callbacks));
  SetShown(tmxLoginPrompt.get(), true);
}

void MainMenuController::OnSendKey_Handler(const std::string& key) {
  // The keyboard may report one press more than once in a frame; one key a frame is typed.
  const float now = platform::Time::time();
  if (keyHandled_ && now == onSendKey_LastTime) return;
  keyHandled_ = true;
  onSendKey_LastTime = now;
  if (!key.empty() && key.front() == '\b') {
    PlayKeySound(sndKeyboardDeleteClick);
    return;
  }
  PlayKeySound(sndKeyboardKeyClick);
  if (key == platform::VirtualKeyboard::kEnter) OnEnteredClassroomCode();
}

void MainMenuController::OnTextUpdate_Handler(const std::string&) {}

void MainMenuController::OnEnteredClassroomCode() {
  const std::string code = txtTMXClassroomCode ? txtTMXClassroomCode->text() : std::string();
  if (Utf8Length(code) != CODE_LENGTH) {
    Log::Info("Not long enough!!");
    return;
  }
  if (TidemarkAccounts* client = TidemarkAccounts::instance())
    client->ReceivedCode(platform::LowerCase(code));
}

void MainMenuController::OnKeyboardClose_Handler() {
  SetShown(buttonCanvas.get(), true);
}

void MainMenuController::HideKeyboard() {
  platform::VirtualKeyboard::Current().Close();
  SetShown(buttonCanvas.get(), true);
}

void MainMenuController::HideInputForClasscode() {
  HideKeyboard();
  SetShown(tmxLoginPrompt.get(), false);
}

void MainMenuController::PlayKeySound(const std::shared_ptr<const platform::AudioClip>& clip) {
  if (platform::AudioSource* source = audioSourceKeyboard.get(); source && clip)
    source->PlayOneShot(clip, kKeyClickVolume);
}

void MainMenuController::DisplayLoggingIn() {
  DisplayUserInformation(LOGGING_IN, "");
  SetShown(buttonCanvas.get(), false);
}

void MainMenuController::DoneLoggingIn() {
  SetShown(buttonCanvas.get(), true);
}

void MainMenuController::ActiveButtonObjects(bool value) {
  if (platform::GraphicRaycaster* raycaster = buttonRaycaster.get()) raycaster->SetEnabled(value);
}

void MainMenuController::ClickHandler_ToggleVR() {
  StartCoroutine(platform::XRSettings::enabled() ? VRHelper::SwitchOutOfVr()
                                                 : VRHelper::SwitchToVR());
}

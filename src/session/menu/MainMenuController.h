#pragma once
// The controller of the menu scene, where the program starts and every activity returns. It
// works out how the game was launched (headset or desktop, a web page opened from the class's
// journal, or a web page that has come back to its menu), signs the class in with its code,
// asks who is playing, fetches that scientist's progress from the dashboard, shows only the
// activities the teacher has opened, keeps asking while some are locked or unfinished, and
// loads the chosen activity behind a "Loading..." notice until the student clicks.
//
// Settings (paths unless said otherwise): "buttonCanvas" (object holding the activity buttons
// and the login panel), "buttonRaycaster" (its GraphicRaycaster), "diveButton", "boatButton",
// "sitesButton" (Buttons with a CanvasGroup each), "toggleVRButton" (Button), "userName"
// (Text), "fadeInImage", "noticeImage" (Images), "noticeText" (object with a Text),
// "clickToContinueText" (object), "selectorView" (SelectorView), "canvasForKeyboard" (object),
// "fakeInputForKeyboard", "txtTMXClassroomCode" (InputFields), "tmxLoginPrompt" (object),
// "audioSourceKeyboard" (AudioSource), "sndKeyboardKeyClick", "sndKeyboardDeleteClick" (clip
// assets), "lockViewHolder" (object), "lockViewXLimit" (25), "lockViewYLimit" (45). The
// member list is laid out, a page at a time, by the selector's own content (a PagedGrid).
// Bindable handlers: OnTMXLoginPressed, OnSwitchClassOrUser, ClickHandler_ToggleVR,
// ClickHandler_ViewHunt, ClickHandler_StartDive, ClickHandler_GoOnBoat,
// ClickHandler_StartExamining.

#include <memory>
#include <string>
#include <vector>

#include "accounts/AccountRecords.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class GamePlayerInfo;
class SelectorView;
class TidemarkAccounts;

namespace platform {
class AsyncOperation;
class AudioSource;
class Button;
class GraphicRaycaster;
class Image;
class InputField;
class Text;
}  // namespace platform

/// @brief The main menu: sign-in, choosing the scientist, progress, and starting activities.
class MainMenuController : public platform::Component {
 public:
  /// @brief The label while the class signs in.
  static constexpr const char* LOGGING_IN = "Logging in...";
  /// @brief The label after a sign-in that failed for any reason but an unreachable service.
  static constexpr const char* LOGIN_FAILED = "Sorry, the was an issue logging in";
  /// @brief The notice of a web page that came back to its menu.
  static constexpr const char* CLOSE_THIS_TAB =
      "Please close this tab and head back to your digital journal to discuss your experience";
  /// @brief The selector's title while choosing who plays.
  static constexpr const char* SELECT_WHO_IS_PLAYING = "Select who is playing...";
  /// @brief The start of the selector's title after a code that matched no class.
  static constexpr const char* INVALID_CODE = "Invalid VR experience code: ";
  /// @brief The start of the selector's title for a class with nobody on its roster.
  static constexpr const char* EMPTY_CLASS = "No scientists in class: ";
  /// @brief The name of the object a web page leaves behind once it has been launched.
  static constexpr const char* WEB_LAUNCHED = "WebLaunched";
  /// @brief The name of the class-code login panel's object.
  static constexpr const char* LOGIN_PANEL = "TidemarkAccountManager";
  /// @brief The length of a class code.
  static constexpr size_t CODE_LENGTH = 5;

  platform::Ref<platform::SceneObject> buttonCanvas;               ///< activity buttons and panel
  platform::Ref<platform::GraphicRaycaster> buttonRaycaster;       ///< makes them clickable
  platform::Ref<platform::Button> diveButton;                      ///< the tag dive
  platform::Ref<platform::Button> boatButton;                      ///< the equipment boat
  platform::Ref<platform::Button> sitesButton;                     ///< the site-examining dives
  platform::Ref<platform::Button> toggleVRButton;                  ///< VR on and off
  platform::Ref<platform::Text> userName;                          ///< class and scientist
  platform::Ref<platform::Image> fadeInImage;                      ///< covers the view at start
  platform::Ref<platform::Image> noticeImage;                      ///< dark backdrop of notices
  platform::Ref<platform::SceneObject> noticeText;                 ///< the notice's text object
  platform::Ref<platform::SceneObject> clickToContinueText;        ///< shown while a load waits
  platform::Ref<SelectorView> selectorView;                        ///< the list chooser
  platform::Ref<platform::SceneObject> canvasForKeyboard;          ///< where the keyboard opens
  platform::Ref<platform::InputField> fakeInputForKeyboard;        ///< what the keyboard types into
  platform::Ref<platform::SceneObject> tmxLoginPrompt;             ///< the class-code prompt
  platform::Ref<platform::InputField> txtTMXClassroomCode;         ///< the typed code
  platform::Ref<platform::AudioSource> audioSourceKeyboard;        ///< plays the key clicks
  std::shared_ptr<const platform::AudioClip> sndKeyboardKeyClick;  ///< a key
  std::shared_ptr<const platform::AudioClip> sndKeyboardDeleteClick;  ///< backspace
  platform::Ref<platform::SceneObject> lockViewHolder;                ///< the panel kept in view
  float lockViewXLimit = 25;  ///< degrees of pitch before the panel follows the view
  float lockViewYLimit = 45;  ///< degrees of turn before the panel follows the view

  /// @brief Takes the record, hides what waits for later, and follows the client's events.
  void Awake() override;
  /// @brief Decides how the game was launched (before the first frame).
  void Start() override;
  /// @brief Keeps the panel in view, waits for the click that starts a loaded activity, polls.
  void Update() override;
  /// @brief Stops following the client's events.
  void OnDestroy() override;
  void Configure(const platform::Settings& s) override;

  // Buttons.
  /// @brief The class-code log-in button: asks for the code on the in-world keyboard.
  void OnTMXLoginPressed();
  /// @brief The switch button: offers the class's member list again.
  void OnSwitchClassOrUser();
  /// @brief Switches VR rendering off when it is on, on when it is off.
  void ClickHandler_ToggleVR();
  /// @brief Loads the hunt.
  void ClickHandler_ViewHunt();
  /// @brief Loads the tag dive.
  void ClickHandler_StartDive();
  /// @brief Loads the equipment boat.
  void ClickHandler_GoOnBoat();
  /// @brief Loads the site-examining dives.
  void ClickHandler_StartExamining();

  // The class-code client.
  /// @brief The class data is ready: restore, follow a launch link, or ask who is playing.
  void OnTidemarkLogin();
  /// @brief The class signed out: forgets the scientist.
  void OnLogout();
  /// @brief The sign-in failed; an unreachable service while restoring carries on offline.
  void OnTidemarkFailedLogin(const std::string& message);

  // The selector.
  /// @brief Makes the member with `userId` the scientist (or completes a restore).
  void onTidemarkStudentSelected(const std::string& userId);
  /// @brief "TRY AGAIN": back to the keyboard.
  void BackToInputCode(const std::string& message);
  /// @brief "CANCEL": signs the class out and shows `message`.
  void HideSelectorAndCancelLogin(const std::string& message);
  /// @brief The selector's back button: keeps the record as it is.
  void HideSelectorAndFinishLogin();

  // The in-world keyboard.
  /// @brief One key a frame: clicks, backspace, and ENTER to submit the code.
  void OnSendKey_Handler(const std::string& key);
  /// @brief Does nothing: the code is read from its field on ENTER.
  void OnTextUpdate_Handler(const std::string& text);
  /// @brief Shows the buttons again.
  void OnKeyboardClose_Handler();

  /// @brief Applies the dashboard's progress answer and schedules the next check.
  void OnGetUserProgress(const std::string& resultsOfUser);

  /// @brief The class and scientist label; `alternateText` replaces it entirely when given.
  void DisplayUserInformation(const std::string& alternateText,
                              const std::string& overrideScientistName);
  /// @brief Shows and opens (or hides and closes to the pointer) one activity button.
  static void ChangeSceneButtonAccess(platform::Button* button, bool value);
  /// @brief The dive, boat and sites buttons as the record allows.
  void UpdateSceneAccessButtons();
  /// @brief Writes the "VersionLabel" text from the build's settings on the main camera.
  void UpdateVersionLabel();
  /// @brief The region index of a region name: 0 for anything but the two other regions.
  [[nodiscard]] static int RegionIndex(const std::string& diveSite);

  /// @brief The "lastData" marker sent back with the next check.
  [[nodiscard]] const std::string& StatusCheckLastData() const noexcept {
    return statusCheckLastData;
  }
  /// @brief Seconds to the next check as last scheduled; 0 once everything is complete.
  [[nodiscard]] float StatusCheckInterval() const noexcept { return statusCheckInterval; }
  /// @brief Game-clock time the next check is due; 0 when none is.
  [[nodiscard]] float StatusCheckNextTime() const noexcept { return statusCheckNextTime; }
  /// @brief A stored scientist is being restored.
  [[nodiscard]] bool RestoringGamePlayerInfo() const noexcept { return restoringGamePlayerInfo; }
  /// @brief The web page was launched with a class code that has not been acted on yet.
  [[nodiscard]] bool LaunchingFromLink() const noexcept { return launchingFromLink; }
  /// @brief The activity being loaded, or null (shared).
  [[nodiscard]] const std::shared_ptr<platform::AsyncOperation>& LoadedDive() const noexcept {
    return loadedDive;
  }

 private:
  // Sign-in.
  void DisplayLoggingIn();
  void DoneLoggingIn();
  void ActiveButtonObjects(bool value);
  void ShowInputForClasscode();
  void OnEnteredClassroomCode();
  void HideKeyboard();
  void HideInputForClasscode();
  void FailedLogin(const std::string& message);
  void ShowMemberList(const std::vector<TidemarkUser>& members);
  void OfferCodeAgain(const std::string& title);
  void OfferRosterAgain();
  [[nodiscard]] std::string SubmittedCodeInCapitals() const;
  void ForgetPreviousScientist();
  void CompleteRestore();
  void StartFromPageAddress();

  // Progress, the region and the activities.
  void RequestProgress(const std::string& check);
  void ScheduleNextStatusCheck();
  void ApplyRegion(int regionIndex);
  void ShowRegionOnButtons(const std::string& site);
  void StartActivity(const std::string& sceneName);
  void StartLinkedActivity(const std::string& linkValue);
  [[nodiscard]] std::string LoadingTitle(const std::string& sceneName) const;
  platform::Routine LoadNextScene(std::string sceneName);
  platform::Routine ActivateNextScene();
  void SetNotice(const std::string& text);
  void CrossFadeAlpha(platform::Image* image, float alpha, float duration);
  void PlayKeySound(const std::shared_ptr<const platform::AudioClip>& clip);

  platform::Ref<GamePlayerInfo> gamePlayerInfo;
  platform::Ref<TidemarkAccounts> subscribedTo_;
  std::string statusCheckLastData;
  float statusCheckInterval = 15;
  float statusCheckNextTime = 0;
  bool restoringGamePlayerInfo = false;
  bool launchingFromLink = false;
  std::string launchingFromLinkUserId;
  std::string launchingFromLinkScene;
  std::shared_ptr<platform::AsyncOperation> loadedDive;
  bool waitForMouseUp = true;
  float onSendKey_LastTime = 0;
  bool keyHandled_ = false;       // a key has been handled at `onSendKey_LastTime`
  bool loadingActivity_ = false;  // an activity is on its way in
  platform::RoutineId fadeInImageFade_;
  platform::RoutineId noticeImageFade_;
};

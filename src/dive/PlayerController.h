#pragma once
// The session controller every activity scene carries on its diver (the object tagged
// "Player"): it fades the scene in from black, shows the start panel, waits for the student's
// click, times the session, shows the end panel, fades to black and goes back to the main menu
// 13 seconds after the end, reporting each step to the teacher dashboard. It also owns the
// buoy's pause menu, the gaze reticle's visibility and quitting.
//
// At creation it takes the InfoPanel on "InfoPanel", the first TagRewardSFXPlayer on itself or
// below, the Reefscope.Buoy on "BuoyBuddy" and the FaderObject3D on "FaderObject".
//
// Settings: "sceneId", "startTitle", "startText", "endTitle", "endText" (texts), "speed" (2),
// "diveLength" (120), "diveLengthWarningTime" (30), "audioMixer" (a mixer asset name),
// "hideReticleUnlessLookingUp" (false), "lookUpMinAngle" (270), "lookUpMaxAngle" (305),
// "waitToFadeOut" (5), "fadeOutInSeconds" (3), "postGameTimoutInSeconds" (10).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "session/TimeTracker.h"

namespace platform {
class AudioMixer;
}  // namespace platform
namespace Reefscope {
class Buoy;
}  // namespace Reefscope
class FaderObject3D;
class FoodPyramidPanel;
class InfoPanel;
class TagRewardSFXPlayer;

/// @brief The base of the activity controllers.
class PlayerController : public platform::Component {
 public:
  /// @brief Where the session stands.
  enum class GameState : int32_t {
    Setup = 0,
    WaitingToStart = 1,
    InProgress = 2,
    Transitioning = 3,
    Complete = 4,
  };

  /// @brief The scene the controller goes back to.
  static constexpr const char* MENU_SCENE = "MainMenu";
  /// @brief The mixer parameter of the tag and reward sounds, lowered while paused.
  static constexpr const char* SFX_VOLUME = "SFX - Volume";
  /// @brief Decibels of the ambient sounds while the pause menu is open.
  static constexpr float PAUSED_AMBIENT_DECIBELS = -20;
  /// @brief Decibels of the tag and reward sounds while the pause menu is open.
  static constexpr float PAUSED_SFX_DECIBELS = -80;
  /// @brief How dark the view gets behind the pause menu.
  static constexpr float PAUSED_FADER_ALPHA = 0.66f;
  /// @brief Real seconds the view takes to dim for the pause menu and to clear after it.
  static constexpr float PAUSE_FADE_SECONDS = 0.875f;

  GameState gameState = GameState::Setup;  ///< the session's state
  std::string startTitle;                  ///< start panel title
  std::string startText;                   ///< start panel text
  std::string endTitle;                    ///< end panel title (shown only with `endText`)
  std::string endText;                     ///< end panel text (shown only with `endTitle`)
  float speed = 2;                         ///< swimming speed while holding, units per second
  float postGameTime = 0;                  ///< game seconds spent in `Complete`
  int32_t diveLengthWarningTime = 30;      ///< seconds left at which the warning shows
  int32_t diveLength = 120;                ///< session length in seconds
  std::shared_ptr<platform::AudioMixer> audioMixer;  ///< the scene's mixer
  bool hideReticleUnlessLookingUp = false;           ///< show the reticle only while looking up

  /// @brief The scene's dashboard identifier.
  [[nodiscard]] const std::string& SceneId() const noexcept { return sceneId; }
  /// @brief The information panel, or null (non-owning).
  [[nodiscard]] InfoPanel* TheInfoPanel() const noexcept { return infoPanel.get(); }
  /// @brief The food-pyramid panel of controllers that have one, or null (non-owning).
  [[nodiscard]] FoodPyramidPanel* TheFoodPyramidPanel() const noexcept {
    return foodPyramidPanel.get();
  }
  /// @brief The tag sound player, or null (non-owning).
  [[nodiscard]] TagRewardSFXPlayer* RewardPlayer() const noexcept { return rewardPlayer.get(); }
  /// @brief The surface buoy, or null (non-owning).
  [[nodiscard]] Reefscope::Buoy* TheBuoy() const noexcept { return buoy.get(); }
  /// @brief The session clock; none before the first update.
  [[nodiscard]] const Tidemark::TimeTracker* DiveTimer() const noexcept {
    return diveTimer ? &*diveTimer : nullptr;
  }
  /// @brief True once the low-oxygen warning has been shown.
  [[nodiscard]] bool ShowedTimeoutWarning() const noexcept { return showedTimeoutWarning; }

  /// @brief Starts the play session: `InProgress`, then `OnStartPlaySession`.
  void StartPlaySession();

  /// @brief Opens the buoy's pause menu: game time stops, the sound drops, the view dims.
  void ClickHandler_Buoy();
  /// @brief Closes the pause menu and lets the dive go on.
  void ClickHandler_BuoyResume();
  /// @brief Closes the pause menu and ends the session, not completed.
  void ClickHandler_BuoyQuit();

  /// @brief Reads the controller's settings.
  void Configure(const platform::Settings& s) override;

  // The session's steps, in the order subclasses meet them.
  /// @brief Takes the scene's panels, sound player, buoy and fader; the view starts black.
  void Awake() override;
  /// @brief Winds the session clock and starts the scene's fade-in and start panel.
  void Start() override;

 protected:
  /// @brief Reports the start panel and shows it.
  virtual void OnInitializePlaySession();
  /// @brief Ends the session: reports, shows the end panel and fades to black.
  virtual void EndPlaySession(bool completed);
  /// @brief Reports the start of the session.
  virtual void OnStartPlaySession();

 public:
  /// @brief Goes back to the main menu.
  virtual void LoadMenu();
  /// @brief The steps of every state: the phone window, the back key, the reticle, the return.
  void Update() override;
  /// @brief Reports the end of the dive, whatever state the session is in.
  void OnApplicationQuit() override;

 protected:
  std::string sceneId;
  float lookUpMinAngle = 270;
  float lookUpMaxAngle = 305;
  float cameraVerticleAngle = 0;
  int32_t waitToFadeOut = 5;
  bool showedTimeoutWarning = false;
  int32_t fadeOutInSeconds = 3;
  int32_t postGameTimoutInSeconds = 10;
  std::optional<Tidemark::TimeTracker> diveTimer;
  platform::Ref<InfoPanel> infoPanel;
  platform::Ref<FoodPyramidPanel> foodPyramidPanel;
  platform::Ref<TagRewardSFXPlayer> rewardPlayer;
  platform::Ref<Reefscope::Buoy> buoy;
  platform::Ref<FaderObject3D> fader;

 private:
  platform::Routine InitializePlaySession();
  platform::Routine EndScreen();
  void ShowReticleWhileLookingUp();
  void SetPausedAudio(bool paused);

  bool menuRequested_ = false;
};

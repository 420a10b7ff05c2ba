#pragma once
// The gamified dive in the Philippines, run from its own menu scene: a sea-floor stage with a
// treasure chest, the score sign, a buoy and the student's diver. Pressing start opens the
// chest and loads the reef "Philippines 1" beside the menu, held back until it is ready; the
// student then picks a mode and swims about (holding the button) tagging organisms for points.
// The game ends when the time is up (three minutes in every mode but Freeplay, with an oxygen
// warning at half a minute left), when everything the mode asks for is found, or when the
// student quits at the buoy. The final score and a summary show, the result goes into the
// mode's score table, the reef is unloaded 5.5 s later and the student may play again.
//
// The controller sits on the diver (the object tagged "Player"). At creation it finds, by
// name: "MenuOptions" (CanvasGroup), "StartGameButton" (Button), "MenuSpotlight",
// "PlayerSpotlight", "StartInformation", "LoadingText", "Start Game Menu" (CanvasGroup),
// "Treasure Chest" (Animator with the bool "Is Open"), "RestartOptions" (CanvasGroup) with
// "RestartGameButton" (Button), "FinalScore" (Text), "FaderObject" (FaderObject3D), "Score Text"
// (Bluecrest.ScoreText), "Score Sign" (Bluecrest.ScoreBoard), "Buoy" (Bluecrest.Buoy), "Oxygen
// Mask" (OxygenMask), and the first TagRewardSFXPlayer on itself or below; "VersionLabel",
// "ToggleVRButton" and the headset runtime's manager object when the scene has them.
//
// Settings: "playerSpeed" (2.75), "diveLength" (180), "audioMixer" (a mixer asset name).

#include <memory>
#include <optional>
#include <string>

#include "dive/GamifiedDiveController.h"
#include "gamified/CreatureCounter.h"
#include "gamified/GameMode.h"
#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "session/TimeTracker.h"

namespace platform {
class Animator;
class AsyncOperation;
class AudioMixer;
class Button;
class CanvasGroup;
class SceneObject;
class Text;
}  // namespace platform
class FaderObject3D;
class OxygenMask;

namespace Bluecrest {

class Buoy;
class ScoreBoard;
class ScoreText;

/// @brief The controller of the gamified dive.
class PhilippinesGameController : public GamifiedDiveController {
 public:
  /// @brief The reef scene loaded beside the menu.
  static constexpr const char* DIVE_SCENE = "Philippines 1";
  /// @brief Points for every second left when a mode's set is complete.
  static constexpr int TIME_BONUS_PER_SECOND = 250;
  /// @brief Seconds left at which the oxygen warning plays.
  static constexpr float WARNING_SECONDS_LEFT = 30.0f;
  /// @brief Real seconds from the game over to the reef's unload.
  static constexpr float UNLOAD_DELAY = 5.5f;
  /// @brief The buoy's text once the game is over, whatever ended it.
  static constexpr const char* BUOY_AFTER_GAME = "BUOY\nBUDDY\n3000";

  /// @brief What the game over shows and enters.
  struct Summary {
    int bonus = 0;       ///< the time bonus added to the score
    int percent = 0;     ///< the percentage entered in the score table
    int finalScore = 0;  ///< the score with the bonus
    std::string text;    ///< the final score text
  };

  GameMode currentGameMode = GameMode::None;
  GameState currentGameState = GameState::Setup;
  bool timeWarningPlayer = false;  ///< the oxygen warning has played, or is not wanted
  std::unique_ptr<CreatureCounter> creatureCounter;  ///< the counts of the loaded reef
  float playerSpeed = 2.75f;                         ///< swimming speed, units per second
  float diveLength = 180;                            ///< the time limit, seconds
  std::shared_ptr<platform::AudioMixer> audioMixer;  ///< the scene's mixer

  platform::Ref<platform::CanvasGroup> menuOptions;
  platform::Ref<platform::Button> startButton;
  platform::Ref<platform::SceneObject> menuSpotlight;
  platform::Ref<platform::SceneObject> playerSpotlight;
  platform::Ref<platform::SceneObject> startInformation;
  platform::Ref<platform::SceneObject> loadingText;
  platform::Ref<platform::CanvasGroup> startGameMenu;
  platform::Ref<platform::Animator> chestAnimator;
  platform::Ref<platform::CanvasGroup> restartOptions;
  platform::Ref<platform::Text> finalScoreText;
  platform::Ref<FaderObject3D> fader;
  platform::Ref<platform::SceneObject> playerObject;
  platform::Vector3 playerObjectOriginalPosition;
  platform::Quaternion playerObjectOriginalRotation;
  platform::Ref<ScoreText> scoreText;
  platform::Ref<ScoreBoard> scoreboard;
  platform::Ref<Buoy> buoy;
  platform::Ref<OxygenMask> oxygenMask;

  PhilippinesGameController();
  ~PhilippinesGameController() override;

  /// @brief The mode being played, or last played.
  [[nodiscard]] GameMode CurrentGameMode() const noexcept { return currentGameMode; }
  /// @brief The game clock; none before the first game.
  [[nodiscard]] const Tidemark::TimeTracker* DiveTimer() const noexcept {
    return diveTimer ? &*diveTimer : nullptr;
  }
  /// @brief The reef's load while it waits to be let in, or null.
  [[nodiscard]] const std::shared_ptr<platform::AsyncOperation>& LoadedDive() const noexcept {
    return loadedDive;
  }

  /// @brief The start button: opens the chest and loads the reef.
  void ClickHandler_StartPhilippines();
  void StartPhilippines();
  /// @brief A mode button: plays the mode named exactly `mode`.
  void ClickHandler_SelectGameMode(const std::string& mode);
  /// @brief Plays the mode chosen before.
  void ClickHander_Begin();
  /// @brief Back to the menu after a game.
  void ClickHandler_RestartPhillippines();
  /// @brief VR on or off.
  void ClickHandler_ToggleVR();
  /// @brief The buoy's pause menu: time stops, the sound drops, the view dims.
  void ClickHandler_Buoy();
  void ClickHandler_BuoyResume();
  /// @brief Ends the game from the pause menu; the result is entered like any other.
  void ClickHandler_BuoyQuit();

  // What tagging asks of the game.
  [[nodiscard]] bool IsPlaying() const override;
  TagOutcome CountTaggedCreature(const TaggableOrganism& organism) override;
  [[nodiscard]] TagRewardSFXPlayer* RewardPlayer() const override { return rewardPlayer.get(); }
  void MissionCompleted() override;

  /// @brief The game over's bonus, percentage and text for a game of `mode` that scored
  /// `score` in `elapsed` seconds against `timeLimit`; `counter` may be null (nothing counted).
  [[nodiscard]] static Summary Summarize(GameMode mode, const CreatureCounter* counter, int score,
                                         float elapsed, float timeLimit);
  /// @brief "1 minute and 5 seconds", "2 minutes ", "30 seconds", "" (under a second).
  [[nodiscard]] static std::string FormatTimeForEnd(float time);
  /// @brief The buoy's status: the clock (time left in Timed, else time taken) and the score.
  [[nodiscard]] static std::string BuoyText(GameMode mode, const Tidemark::TimeTracker& timer,
                                            int score);

  void Configure(const platform::Settings& s) override;
  /// @brief Finds the scene's parts, darkens the view and makes the headset settings.
  void Awake() override;
  /// @brief The camera and anti-aliasing for the headset, then the menu.
  void Start() override;
  /// @brief The phone window, the back key, and the step of the current state.
  void Update() override;

 private:
  platform::Routine StartScene();
  platform::Routine ActivateNextScene();
  platform::Routine BeginGame();
  platform::Routine Restart();
  platform::Routine UnloadDive();
  void CountTheReef();
  void SwitchToMenu();
  void SwitchToInProgress();
  void SwtichToGameOver();
  void MenuStep();
  void InProgressStep();
  void SetPausedAudio(bool paused);
  void StopDiver();
  void ShowVersion();
  int Score() const;

  platform::Ref<TagRewardSFXPlayer> rewardPlayer;
  std::shared_ptr<platform::AsyncOperation> loadedDive;
  bool preparingToLoad = false;
  bool diveUnloadPending_ = false;  // the last game's reef is still to be unloaded
  bool reefCounted_ = false;        // the counter belongs to the reef now loaded
  platform::RoutineId menuFade_;    // the menu's fade in, while it runs
  std::optional<Tidemark::TimeTracker> diveTimer;
};

}  // namespace Bluecrest

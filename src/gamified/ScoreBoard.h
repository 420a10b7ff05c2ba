#pragma once
// The score sign of the gamified dive's menu scene: the best scores of one mode at a time. On
// the standalone headset it shows the platform's leaderboard of the mode (top five, optionally
// friends only, refreshed every 30 s); everywhere else the device's own top-ten table of the
// mode, two columns of five. Every finished game is entered in its mode's device table, and on
// the headset written to the mode's leaderboard too. The sign switches to the mode a student
// chooses, so the table in view is the one the game will enter.
//
// At creation the sign takes, among its descendants first and then in the loaded scenes, the
// objects "ModeImage" (an Image), "PreviousScoreButton" and "NextScoreButton" (hidden: tables
// are not paged) and "FriendsToggle" (a Toggle); the score text is the first Text among its
// descendants.
//
// Settings: "modeImages" (six sprite names, the icons of None to Timed).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamified/GameMode.h"
#include "gamified/OculusLeaderboardManager.h"
#include "gamified/ScoreTracker.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
class SceneObject;
class Text;
class Toggle;
}  // namespace platform

namespace Bluecrest {

/// @brief The score sign.
class ScoreBoard : public platform::Component {
 public:
  using DisplayFormat = ScoreDisplayFormat;
  /// @brief The colour of the highlighted row.
  static constexpr const char* HIGHLIGHT = "<color=\"#EABD4B\">";

  std::vector<std::string> modeImages;       ///< the icon of each mode, by the mode's value
  GameMode mode = GameMode::None;            ///< the mode whose icon is shown
  platform::Ref<platform::Image> modeImage;  ///< the icon
  platform::Ref<platform::SceneObject> previousButton;
  platform::Ref<platform::SceneObject> nextButton;
  platform::Ref<platform::Text> scoreText;  ///< the sign's text
  platform::Ref<platform::Toggle> friendsToggle;
  std::vector<ScoreTracker> scoreTrackers;  ///< the six device tables, by the mode's value
  int currentScoreTracker = static_cast<int>(GameMode::Freeplay);  ///< the table on display

  ScoreBoard();
  ~ScoreBoard() override;

  /// @brief The leaderboard manager on the headset, or null (non-owning).
  [[nodiscard]] OculusLeaderboardManager* OculusLeaderboard() const noexcept {
    return oculusLeaderboard.get();
  }

  /// @brief Enters a finished game in its mode's table (and leaderboard) and shows it.
  void SubmitHiscore(GameMode gameMode, int score, int percentFound, float time);
  /// @brief Shows the table of the mode the student has just chosen.
  void ChangeDisplayToGameMode(GameMode gamemode);
  /// @brief The next mode's table (Vertebrates to Timed, round again).
  void ClickHandler_NextMode();
  /// @brief The previous mode's table.
  void ClickHandler_PrevMode();
  /// @brief Friends only, or everyone, on the leaderboard.
  void ToggleHandle_FriendsOnly();
  /// @brief Tables are not paged: these do nothing.
  void ClickHandler_NextScores() {}
  void ClickHandler_PrevScores() {}
  void PreferOculusLeaderboards() {}
  void PerferDeviceScoreboards() {}
  /// @brief Shows the device table on display, nothing picked out.
  void ShowCurrentGameModeScores();
  /// @brief Shows a device table with the row at `position` (from 1) picked out (−1: none).
  void UpdateScoreboardFromScoreTracker(const ScoreTracker& scoreTracker, int position);
  /// @brief Shows a finished table text under the heading of `gameMode`.
  void UpdateScoreboardText(const std::string& formattedScoreboardText, GameMode gameMode,
                            DisplayFormat scoreMode);

  /// @brief A device table's row: blank where there is no record.
  [[nodiscard]] static std::string FormatScoreFromPlayerPrefs(int score, int position,
                                                              int checkPosition);
  /// @brief A leaderboard's row, starting with its line break; a blank row for a score below 0.
  [[nodiscard]] static std::string FormatScoreFromOculusLeaderboard(int64_t score, int rank,
                                                                    const std::string& username,
                                                                    bool matchesUsersLastScore);
  /// @brief The score's digits widened to line up in the sign's columns.
  [[nodiscard]] static std::string WidenScore(int64_t score);
  /// @brief The whole sign text: the heading, then the rows or "No scores yet!!".
  [[nodiscard]] static std::string SignText(const std::string& body, GameMode gameMode,
                                            DisplayFormat scoreMode);

  void Configure(const platform::Settings& s) override;
  /// @brief Finds the sign's parts and hides the paging buttons.
  void Awake() override;
  /// @brief Loads the six tables and shows Freeplay, or sets up the leaderboards.
  void Start() override;
  /// @brief Refreshes the leaderboard when due.
  void Update() override;

 private:
  void SetUpPlatformLeaderboards();
  void StepMode(int step);

  std::unique_ptr<OculusLeaderboardManager> oculusLeaderboard;
};

}  // namespace Bluecrest

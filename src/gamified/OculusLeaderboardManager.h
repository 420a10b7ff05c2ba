#pragma once
// The headset platform's leaderboards as the score sign shows them: the top five of one mode,
// optionally the student's friends only, asked for again every 30 seconds of game time. The
// student's own row is picked out when it holds the score this device wrote last. An answer
// that comes back after the sign has moved on to another mode is not shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gamified/GameMode.h"

namespace Bluecrest {

/// @brief What the score sign shows: a device table or a platform leaderboard.
enum class ScoreDisplayFormat : int32_t { Device = 0, OculusLeaderboard = 1 };

/// @brief Reads and writes the platform leaderboards of the modes. Lives with the score sign.
class OculusLeaderboardManager {
 public:
  /// @brief Rows of a leaderboard.
  static constexpr int TOP_N_COUNT = 5;
  /// @brief Seconds between refreshes.
  static constexpr float LEADERBOARD_POLL_FEQ = 30.0f;

  /// @brief Receives the finished text of a leaderboard.
  using DisplayHiscores = std::function<void(const std::string& formattedScoreText, GameMode mode,
                                             ScoreDisplayFormat scoreMode)>;
  DisplayHiscores displayHiscores;

  OculusLeaderboardManager();
  ~OculusLeaderboardManager();

  /// @brief The mode on display.
  [[nodiscard]] GameMode DisplayingGameMode() const noexcept { return gameMode; }
  /// @brief Displays `mode` and asks for its leaderboard.
  void SetDisplayingGameMode(GameMode mode) { GetHiscores(mode); }
  /// @brief Whether only friends are shown.
  [[nodiscard]] bool FriendsOnly() const noexcept { return friendsOnly; }
  /// @brief Sets the friends filter and asks for the displayed mode again.
  void SetFriendsOnly(bool value);
  /// @brief The score this device wrote last.
  [[nodiscard]] int LastSubmittedScore() const noexcept { return lastSubmittedScore; }

  /// @brief Displays `mode` and asks the platform for its top rows.
  void GetHiscores(GameMode mode);
  /// @brief Asks for the displayed mode again when the refresh is due.
  void CheckForUpdates();
  /// @brief Inverts the friends filter and asks for the displayed mode again.
  void ToggleFriendsOnly();
  /// @brief Writes `playerScore` to the leaderboard of `mode`, with `otherData` as its extra
  /// text.
  void SubmitHiscore(GameMode mode, int playerScore, const std::string& otherData,
                     bool forceUpdate);

 private:
  int lastSubmittedScore = 0;
  float m_nextCheckTime = -1;
  GameMode gameMode = GameMode::Freeplay;
  bool friendsOnly = false;
  // Answers may arrive after the sign (and this manager) has gone; they then find it expired.
  std::shared_ptr<OculusLeaderboardManager*> self_;
};

}  // namespace Bluecrest

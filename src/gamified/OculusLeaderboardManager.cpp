/*
 * Requests leaderboards from the headset platform and hands the answers, formatted as text, to the
 * displayHiscores callback. Polling, the friends filter and mode changes all go through
 * GetHiscores, whose recorded mode decides whether a later answer is still wanted. Submitting a
 * score also sets the number by which the student's own row is recognised.
 */
#include "gamified/OculusLeaderboardManager.h"

#include <vector>

#include "gamified/OculusCheck.h"
#include "gamified/ScoreBoard.h"
#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "platform/xr/HeadsetPlatform.h"

namespace Bluecrest {

// self_ is the only lasting owner of this small holder. Callbacks keep weak references, which
// expire when the manager is destroyed.
OculusLeaderboardManager::OculusLeaderboardManager()
    : self_(std::make_shared<OculusLeaderboardManager*>(this)) {}

OculusLeaderboardManager::~OculusLeaderboardManager() = default;

void OculusLeaderboardManager::SetFriendsOnly(bool value) {
  friendsOnly = value;
  GetHiscores(gameMode);
}

void OculusLeaderboardManager::ToggleFriendsOnly() {
  SetFriendsOnly(!friendsOnly);
}

void OculusLeaderboardManager::GetHiscores(GameMode mode) {
  gameMode = mode;
  const std::weak_ptr<OculusLeaderboardManager*> alive = self_;
  platform::HeadsetPlatform::Service().GetEntries(
      GameModeName(mode), TOP_N_COUNT,
      friendsOnly ? platform::LeaderboardFilter::Friends : platform::LeaderboardFilter::None,
      platform::LeaderboardStart::Top, [alive, mode](const platform::LeaderboardAnswer& answer) {
        const auto self = alive.lock();
        if (!self) return;
        OculusLeaderboardManager& manager = **self;
        // An error leaves the text on display as it was.
        if (answer.isError) {
          platform::Log::Error("*** ERROR: GetEntriesCallback() messages reported error. ***");
          return;
        }
        if (mode != manager.gameMode) return;  // the sign shows another mode by now
        std::string text;
        // A row is the student's own only if user and score both match: after a write of 120, a
        // row of that user still showing 150 is not marked.
        for (const platform::LeaderboardEntry& e : answer.entries) {
          // No user (an error answer) is nobody's row.
          const bool own = OculusCheck::CurrentUserId() != 0 &&
                           e.userId == OculusCheck::CurrentUserId() &&
                           e.score == static_cast<int64_t>(manager.lastSubmittedScore);
          text += ScoreBoard::FormatScoreFromOculusLeaderboard(e.score, e.rank, e.userName, own);
        }
        // Short boards are filled up to five rows, so 3 entries get 2 filler rows. An empty answer
        // gets none and passes on empty text.
        if (!answer.entries.empty())
          for (size_t row = answer.entries.size(); row < static_cast<size_t>(TOP_N_COUNT); ++row)
            text += ScoreBoard::FormatScoreFromOculusLeaderboard(-1, 0, "", false);
        if (manager.displayHiscores)
          manager.displayHiscores(text, mode, ScoreDisplayFormat::OculusLeaderboard);
      });
}

// The first call asks at once, as the due time starts at -1. Asked at 12 seconds, the next request
// is due at 42; requests made elsewhere do not shift this.
void OculusLeaderboardManager::CheckForUpdates() {
  const float now = platform::Time::time();
  if (now < m_nextCheckTime) return;
  GetHiscores(gameMode);
  m_nextCheckTime = now + LEADERBOARD_POLL_FEQ;
}

void OculusLeaderboardManager::SubmitHiscore(GameMode mode, int playerScore,
                                             const std::string& otherData, bool forceUpdate) {
  // Recorded without waiting for the platform's answer to the write.
  lastSubmittedScore = playerScore;
  platform::HeadsetPlatform::Service().WriteEntry(
      GameModeName(mode), playerScore, std::vector<uint8_t>(otherData.begin(), otherData.end()),
      forceUpdate);
}

}  // namespace Bluecrest

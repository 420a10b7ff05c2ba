/*
 * Keeps a high score table for each game mode and draws one of them on the sign, or shows the
 * platform's leaderboard on the headset. A submitted score always enters the local table first;
 * then it either goes on to the leaderboard manager, whose answer comes back through a callback,
 * or the table is drawn at once. Both routes end in UpdateScoreboardText, which sets icon, text
 * and friends toggle together. Start has to run before scores are submitted, since it builds the
 * tables. The local route remembers its shown mode in currentScoreTracker, while the manager is
 * asked for its own.
 */
#include "gamified/ScoreBoard.h"

#include <cstdio>

#include "gamified/OculusCheck.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "session/OwnParts.h"
#include "session/VRHelper.h"

REEFSCOPE_COMPONENT_AS(Bluecrest::ScoreBoard, "Bluecrest.ScoreBoard");
REEFSCOPE_HANDLER(Bluecrest::ScoreBoard, ClickHandler_NextMode);
REEFSCOPE_HANDLER(Bluecrest::ScoreBoard, ClickHandler_PrevMode);
REEFSCOPE_HANDLER(Bluecrest::ScoreBoard, ToggleHandle_FriendsOnly);
REEFSCOPE_HANDLER(Bluecrest::ScoreBoard, ClickHandler_NextScores);
REEFSCOPE_HANDLER(Bluecrest::ScoreBoard, ClickHandler_PrevScores);

namespace Bluecrest {
namespace {

// What the warnings call this when one of its parts is missing.
constexpr const char* kOwnerKind = "score sign";

// The time as the platform's extra text carries it: general format, at most 7 significant
// digits (125.3 reads 125.3).
std::string TimeText(float time) {
  // Seven digits hide the error of the float: 125.3 is held as about 125.300003 and still prints
  // as 125.3.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(time));
  return buffer;
}

// The modes the sign cycles through; None is not among them.
constexpr int kFirstMode = static_cast<int>(GameMode::Vertebrates);
// StepMode walks this range by adding or subtracting one, so the modes between the two ends must
// be numbered without gaps.
constexpr int kLastMode = static_cast<int>(GameMode::Timed);

}  // namespace

ScoreBoard::ScoreBoard() = default;
ScoreBoard::~ScoreBoard() = default;

void ScoreBoard::Configure(const platform::Settings& s) {
  if (s.Has("modeImages")) modeImages = s.Strings("modeImages");
}

void ScoreBoard::Awake() {
  modeImage = OwnPartWith<platform::Image>(gameObject(), "ModeImage", kOwnerKind);
  previousButton = FindOwnPart(gameObject(), "PreviousScoreButton", kOwnerKind);
  nextButton = FindOwnPart(gameObject(), "NextScoreButton", kOwnerKind);
  friendsToggle = OwnPartWith<platform::Toggle>(gameObject(), "FriendsToggle", kOwnerKind);
  // The score text is found by position, not by name: the first child that has a text on or below
  // it wins, inactive ones included. A text added to an earlier child would take its place.
  for (const auto& child : gameObject().children())
    if (auto* text = child->GetComponentInChildren<platform::Text>(true)) {
      scoreText = text;
      break;
    }
  for (platform::SceneObject* button : {previousButton.get(), nextButton.get()})
    if (button) button->SetActive(false);
}

void ScoreBoard::Start() {
  scoreTrackers.clear();
  scoreTrackers.reserve(static_cast<size_t>(GameMode::_LAST));
  // One table per mode in numeric order, so a mode's number is also its index. They are built
  // before the headset check because SubmitHiscore needs them on both routes.
  for (int m = 0; m < static_cast<int>(GameMode::_LAST); ++m)
    scoreTrackers.emplace_back(static_cast<GameMode>(m));
  if (VRHelper::AdjustCameraIfOculusGo()) {
    SetUpPlatformLeaderboards();
    return;
  }
  currentScoreTracker = static_cast<int>(GameMode::Freeplay);
  // The -1 is passed when no score has just been added, in place of a new entry's position.
  UpdateScoreboardFromScoreTracker(scoreTrackers[static_cast<size_t>(currentScoreTracker)], -1);
}

void ScoreBoard::SetUpPlatformLeaderboards() {
  // If the platform does not start, the manager stays null, and the methods that test for it use
  // the local tables instead.
  if (!OculusCheck::IsUsingOculus() && !OculusCheck::Start()) {
    platform::Log::Error("*** Scoreboard says: No Oculus... ***");
    return;
  }
  oculusLeaderboard = std::make_unique<OculusLeaderboardManager>();
  // The callback may be called after the sign is gone, so it holds a Ref and tests it. It is set
  // before the first request, so that the answer has somewhere to go.
  const platform::Ref<ScoreBoard> self(this);
  oculusLeaderboard->displayHiscores = [self](const std::string& text, GameMode m,
                                              DisplayFormat format) {
    if (ScoreBoard* sign = self.get()) sign->UpdateScoreboardText(text, m, format);
  };
  oculusLeaderboard->GetHiscores(GameMode::Freeplay);
}

void ScoreBoard::Update() {
  if (OculusCheck::IsUsingOculus() && oculusLeaderboard) oculusLeaderboard->CheckForUpdates();
}

void ScoreBoard::SubmitHiscore(GameMode gameMode, int score, int percentFound, float time) {
  // The size test also turns away a score that arrives before Start has built the tables.
  if (!IsGameMode(gameMode) || scoreTrackers.size() <= static_cast<size_t>(gameMode)) return;
  ScoreTracker& table = scoreTrackers[static_cast<size_t>(gameMode)];
  const int position = table.AddTopScore(score, percentFound, time, "BCR", "none");
  if (OculusCheck::IsUsingOculus() && oculusLeaderboard) {
    // The extra text reads, for example, "Found: 80% Time: 125.3".
    oculusLeaderboard->SubmitHiscore(
        gameMode, score, "Found: " + std::to_string(percentFound) + "% Time: " + TimeText(time),
        false);
    oculusLeaderboard->GetHiscores(gameMode);
    return;
  }
  currentScoreTracker = static_cast<int>(gameMode);
  UpdateScoreboardFromScoreTracker(table, position);
}

void ScoreBoard::ChangeDisplayToGameMode(GameMode gamemode) {
  if (!IsGameMode(gamemode)) return;
  if (OculusCheck::IsUsingOculus() && oculusLeaderboard) {
    oculusLeaderboard->SetDisplayingGameMode(gamemode);
    return;
  }
  currentScoreTracker = static_cast<int>(gamemode);
  ShowCurrentGameModeScores();
}

// Expects a step of 1 or -1 and wraps at both ends: one past Timed gives Vertebrates, one before
// Vertebrates gives Timed. From a mode outside the range, a step forward enters at the first and a
// step back at the last.
void ScoreBoard::StepMode(int step) {
  const bool onHeadset = OculusCheck::IsUsingOculus() && oculusLeaderboard;
  const int current =
      onHeadset ? static_cast<int>(oculusLeaderboard->DisplayingGameMode()) : currentScoreTracker;
  int next;
  if (current < kFirstMode || current > kLastMode)
    next = step > 0 ? kFirstMode : kLastMode;
  else
    next = current + step > kLastMode    ? kFirstMode
           : current + step < kFirstMode ? kLastMode
                                         : current + step;
  if (onHeadset) {
    oculusLeaderboard->SetDisplayingGameMode(static_cast<GameMode>(next));
    return;
  }
  currentScoreTracker = next;
  ShowCurrentGameModeScores();
}

void ScoreBoard::ClickHandler_NextMode() {
  StepMode(1);
}

void ScoreBoard::ClickHandler_PrevMode() {
  StepMode(-1);
}

void ScoreBoard::ToggleHandle_FriendsOnly() {
  if (oculusLeaderboard) oculusLeaderboard->ToggleFriendsOnly();
}

void ScoreBoard::ShowCurrentGameModeScores() {
  // Covers a click before the tables exist as well as an index out of range.
  if (currentScoreTracker < 0 || static_cast<size_t>(currentScoreTracker) >= scoreTrackers.size())
    return;
  UpdateScoreboardFromScoreTracker(scoreTrackers[static_cast<size_t>(currentScoreTracker)], -1);
}

void ScoreBoard::UpdateScoreboardFromScoreTracker(const ScoreTracker& scoreTracker, int position) {
  std::string body;
  if (scoreTracker.ScoreCount() > 0) {
    const bool twoColumns = scoreTracker.ScoreCount() > 5;
    // Each pass writes one line: rank i and, with more than five scores, rank i + 5 beside it. For
    // i = 1 these are entries 0 and 5, for i = 5 entries 4 and 9. Places past the count are read
    // too, so with three scores GetScoreAt is still asked for entries 3 and 4.
    for (int i = 1; i <= 5; ++i) {
      body += "\n" + FormatScoreFromPlayerPrefs(scoreTracker.GetScoreAt(i - 1), i, position);
      if (twoColumns)
        body +=
            "\t\t" + FormatScoreFromPlayerPrefs(scoreTracker.GetScoreAt(i + 4), i + 5, position);
    }
  }
  UpdateScoreboardText(body, scoreTracker.GameModeOfScores(), DisplayFormat::Device);
}

void ScoreBoard::UpdateScoreboardText(const std::string& formattedScoreboardText, GameMode gameMode,
                                      DisplayFormat scoreMode) {
  // The images must be listed in the order of the mode numbers. A negative mode turns into a huge
  // index and fails the size test, which leaves the old icon.
  const auto index = static_cast<size_t>(gameMode);
  if (platform::Image* icon = modeImage.get(); icon && index < modeImages.size())
    icon->sprite = modeImages[index];
  mode = gameMode;
  if (platform::Text* text = scoreText.get())
    text->text = SignText(formattedScoreboardText, gameMode, scoreMode);
  if (platform::Toggle* toggle = friendsToggle.get())
    toggle->gameObject().SetActive(scoreMode == DisplayFormat::OculusLeaderboard);
}

}  // namespace Bluecrest

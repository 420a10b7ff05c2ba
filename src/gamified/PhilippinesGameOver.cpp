// The end of a gamified dive: the final score with its summary and time bonus, the entry in
// the score tables, and the reef's unload; and the clock on the buoy.
#include <cmath>
#include <cstdio>

#include "dive/BluecrestBuoy.h"
#include "dive/OxygenMask.h"
#include "gamified/PhilippinesGameController.h"
#include "gamified/ScoreBoard.h"
#include "gamified/ScoreText.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "session/FaderObject3D.h"
#include "session/UIHelper.h"

namespace Bluecrest {
namespace {

// Pads with a zero to at least two digits, so 5 gives "05" while 123 stays "123".
std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// The kind a mode asks for, as the summary names it.
const CreatureTracker* TrackerOf(GameMode mode, const CreatureCounter& counter) {
  // The pointer leads into the counter passed in, so it is good only while that counter lives.
  // Null means the mode asks for no single kind.
  switch (mode) {
    case GameMode::Vertebrates:
      return &counter.vertebrates;
    case GameMode::Invertebrates:
      return &counter.invertebrates;
    case GameMode::Venomous:
      return &counter.venomous;
    default:
      return nullptr;
  }
}

std::string KindWord(GameMode mode) {
  switch (mode) {
    case GameMode::Vertebrates:
      return "vertebrate";
    case GameMode::Invertebrates:
      return "invertebrate";
    default:
      return "venomous";
  }
}

}  // namespace

// Both parts are rounded down: 125.7 gives 2 minutes and 5 seconds. A part that comes to zero is
// left out.
std::string PhilippinesGameController::FormatTimeForEnd(float time) {
  const int minutes = static_cast<int>(std::floor(time / 60.0f));
  const int seconds = static_cast<int>(std::floor(std::fmod(time, 60.0f)));
  std::string text;
  if (minutes > 0) text = std::to_string(minutes) + " " + (minutes == 1 ? "minute " : "minutes ");
  if (seconds <= 0) return text;
  if (minutes > 0) text += "and ";
  return text + std::to_string(seconds) + " " + (seconds == 1 ? "second" : "seconds");
}

std::string PhilippinesGameController::BuoyText(GameMode mode, const Tidemark::TimeTracker& timer,
                                                int score) {
  std::string clock;
  // The limit is tested first, so once it is reached the clock text no longer depends on the mode.
  // Minutes left are not padded but minutes taken are: 65 seconds read 1:05 in Timed and 01:05
  // elsewhere.
  if (timer.ReachedTimeLimit())
    clock = "DIVE\nOVER\n";
  else if (mode == GameMode::Timed)
    clock = "TIME LEFT \n" + std::to_string(timer.MinutesLeft()) + ":" +
            TwoDigits(timer.SecondsLeft()) + "\n";
  else
    clock = "TIME \n" + TwoDigits(timer.Minutes()) + ":" + TwoDigits(timer.Seconds()) + "\n";
  return clock + "\n" + std::to_string(score);
}

PhilippinesGameController::Summary PhilippinesGameController::Summarize(
    GameMode mode, const CreatureCounter* counter, int score, float elapsed, float timeLimit) {
  Summary s;
  const CreatureTracker none;
  std::string body;
  const CreatureTracker* kind = counter ? TrackerOf(mode, *counter) : nullptr;
  const bool modeGame = mode == GameMode::Vertebrates || mode == GameMode::Invertebrates ||
                        mode == GameMode::Venomous;
  if (modeGame) {
    // Without a counter an empty tracker stands in, so the lines below need no null checks.
    const CreatureTracker& t = kind ? *kind : none;
    s.percent = t.WholePercentFound();
    const std::string word = KindWord(mode);
    if (s.percent == 100) {
      body = "<size=\"11\">\nYou found all the " + word + " organisms";
      // Whole points are cut only after multiplying, so part seconds earn points too: 137.5
      // seconds used of 180 leave 42.5, worth 42.5 * 250 = 10625. Running over the limit gives
      // zero, not a negative bonus.
      const double left = static_cast<double>(timeLimit) - static_cast<double>(elapsed);
      s.bonus = left > 0 ? static_cast<int>(left * TIME_BONUS_PER_SECOND) : 0;
    } else {
      body = "<size=\"11\">\nYou found " + std::to_string(t.Found()) + " of the " +
             std::to_string(t.Total()) + " " + word + " organisms";
    }
  } else {
    // The remaining modes are judged on all organisms, and the bonus stays zero here even at 100
    // percent.
    const CreatureTracker& t = counter ? counter->organisms : none;
    s.percent = t.WholePercentFound();
    body = s.percent == 100
               ? std::string("<size=\"11\">\nYou found all of the organisms")
               : "<size=\"11\">\nYou found " + std::to_string(s.percent) + "% of the organisms";
  }
  std::string summary;
  // The body has opened a size tag, so both branches must close it. A Timed game short of 100
  // percent leaves out the time taken; the line that splits score and bonus goes in front only
  // when there is a bonus.
  if (mode == GameMode::Timed && s.percent < 100) {
    summary = body + "." + "</size>";
  } else {
    summary = body + "\n in " + FormatTimeForEnd(elapsed) + "." + "</size>";
    if (s.bonus >= 1)
      summary = "<size=\"13\">Score: " + std::to_string(score) +
                " + time bonus: " + std::to_string(s.bonus) + "</size>\n" + summary;
  }
  s.finalScore = score + s.bonus;
  s.text = "Final Score: " + std::to_string(s.finalScore) + "\n" + summary;
  return s;
}

// Scene parts are tested one by one, so a missing one costs only its own effect and the rest of
// the ending still runs.
void PhilippinesGameController::SwtichToGameOver() {
  currentGameState = GameState::Complete;
  if (OxygenMask* mask = oxygenMask.get()) mask->PlayDecompression();
  if (Buoy* b = buoy.get()) {
    b->DisableEvents();
    b->SetText(BUOY_AFTER_GAME);
  }
  if (platform::CanvasGroup* restart = restartOptions.get()) {
    restart->gameObject().SetActive(true);
    // Starts invisible but active, ready for the fade from 0 to 1 that is started further down.
    restart->alpha = 0;
    restart->interactable = true;
  }
  if (platform::SceneObject* button =
          platform::SceneObject::FindIncludingInactive("RestartGameButton"))
    if (auto* b = button->GetComponent<platform::Button>()) b->interactable = true;
  if (platform::SceneObject* light = playerSpotlight.get()) light->SetActive(false);
  StopDiver();

  // With no clock the elapsed time counts as zero and the limit falls back to the configured dive
  // length.
  const float elapsed = diveTimer ? diveTimer->CurrentTime() : 0.0f;
  const float limit = diveTimer ? diveTimer->TimeLimit() : diveLength;
  const Summary s = Summarize(currentGameMode, creatureCounter.get(), Score(), elapsed, limit);
  // The score was read for the summary before this, and has to be: Summarize adds the bonus
  // itself. Without a bonus the shown points are left alone.
  if (s.bonus > 0)
    if (ScoreText* score = scoreText.get()) score->SetPoints(s.finalScore);
  if (platform::Text* text = finalScoreText.get()) text->text = s.text;
  if (FaderObject3D* f = fader.get()) f->FadeIn(2);
  if (ScoreBoard* sign = scoreboard.get())
    sign->SubmitHiscore(currentGameMode, s.finalScore, s.percent, elapsed);
  StartCoroutine(Tidemark::UIHelper::FadeCanvasGroup(restartOptions.get(), 0, 1, 5, 0));
  StartCoroutine(UnloadDive());
}

// Runs on as a coroutine after the game over has returned. The pending flag covers the whole span
// from the delay to the end of the unload, and the delay counts real seconds, so a stopped game
// clock cannot hold it up.
platform::Routine PhilippinesGameController::UnloadDive() {
  diveUnloadPending_ = true;
  co_await platform::WaitForSecondsRealtime(UNLOAD_DELAY);
  const auto unload = platform::SceneManager::UnloadSceneAsync(DIVE_SCENE);
  if (!unload->isDone()) {
    // Named, not a temporary: GCC 12 destroys the temporary's condition twice (see WaitUntil).
    platform::WaitUntil unloaded([unload] { return unload->isDone(); });
    co_await unloaded;
  }
  // Cleared only once the unload reports done, because until then the reef may still be in the
  // scene.
  diveUnloadPending_ = false;
}

}  // namespace Bluecrest

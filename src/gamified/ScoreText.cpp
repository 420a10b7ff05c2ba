/*
 * Keeps a running points total and puts it on a text. Awake subscribes to the game manager's
 * points event, each award passes through OnPointsGained to SetPoints, and OnDestroy unsubscribes
 * with the stored id. The text always shows the total held at the moment of writing, not the
 * amount gained.
 */
#include "gamified/ScoreText.h"

#include <string>

#include "dive/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT_AS(Bluecrest::ScoreText, "Bluecrest.ScoreText");
REEFSCOPE_HANDLER(Bluecrest::ScoreText, UpdateScoreText);
REEFSCOPE_HANDLER(Bluecrest::ScoreText, ResetScore);

namespace Bluecrest {

void ScoreText::Configure(const platform::Settings& s) {
  if (s.Has("scoreText")) scoreText = s.Get<platform::Text>("scoreText");
}

void ScoreText::Awake() {
  if (!scoreText) scoreText = GetComponent<platform::Text>();
  animator = GetComponent<platform::Animator>();
  const platform::Ref<ScoreText> self(this);
  subscription_ = GameManager::onPointsGained.Subscribe([self](int amount) {
    if (ScoreText* score = self.get()) score->OnPointsGained(amount);
  });
}

void ScoreText::OnDestroy() {
  GameManager::onPointsGained.Unsubscribe(subscription_);
}

void ScoreText::SetPoints(int value) {
  points = value;
  platform::Animator* a = animator.get();
  // The total is stored before the trigger, so a later UpdateScoreText reads the new value: 30
  // held and 20 gained writes 50.
  if (a && a->runtimeAnimatorController())
    a->SetTrigger(PointGainId);
  else
    UpdateScoreText();
}

void ScoreText::UpdateScoreText() {
  if (platform::Text* t = scoreText.get()) t->text = "Score: " + std::to_string(points);
}

void ScoreText::ResetScore() {
  points = 0;
  UpdateScoreText();
}

void ScoreText::OnPointsGained(int amount) {
  SetPoints(points + amount);
}

}  // namespace Bluecrest

/*
 * Runs the timed dive as a state machine stepped from Update. The click that ends the waiting
 * creates the timer and starts the session; while in progress, each frame advances the clock and
 * then either swims or lets a click close panels. Presses, cards, the warning and the full bar are
 * stamped with frame numbers, and comparing those stamps decides whether a click counts. The timer
 * must exist before the in-progress state runs, because Dive reads it directly.
 */
#include "dive/EducationalDivePlayerController.h"

#include "dive/FoodPyramidPanel.h"
#include "dive/InfoPanel.h"
#include "dive/ReefscopeBuoy.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/PointerSystem.h"
#include "platform/render/Camera.h"
#include "session/InputHelper.h"

REEFSCOPE_COMPONENT(EducationalDivePlayerController);

using Tidemark::InputHelper;

void EducationalDivePlayerController::Configure(const platform::Settings& s) {
  PlayerController::Configure(s);
  warningTitle = s.String("warningTitle", warningTitle);
  warningText = s.String("warningText", warningText);
}

void EducationalDivePlayerController::Awake() {
  PlayerController::Awake();
  platform::SceneObject* obj = platform::SceneObject::FindIncludingInactive("FoodPyramidPanel");
  foodPyramidPanel = obj ? obj->GetComponent<FoodPyramidPanel>() : nullptr;
  if (!foodPyramidPanel)
    platform::Log::Warning(gameObject().Path() +
                           " found no FoodPyramidPanel on an object named 'FoodPyramidPanel'");
}

void EducationalDivePlayerController::Update() {
  PlayerController::Update();
  InputHelper::CheckInputs();
  // Stamped before the state runs, so a press starting this frame is already known to it. One
  // press can give a click on several frames, and the stamp tells an old press from a new one.
  if (platform::PointerSystem::SelectDown()) pressFrame_ = platform::Time::frameCount();
  // A click is any frame of a press not yet held long enough to swim.
  const bool click = InputHelper::IsButtonDown() && !InputHelper::IsHoldingDown();
  switch (gameState) {
    case GameState::WaitingToStart:
      WaitToStart(click);
      break;
    case GameState::InProgress:
      Dive(click);
      break;
    case GameState::Transitioning:
      // Dive is not called in this state, so its clock and swimming stand still. With the bar
      // filled on frame 100 by a press begun then, 100 > 100 fails; a press begun on frame 140
      // ends the dive.
      if (click && PressedSince(foundAllFrame_)) EndPlaySession(true);
      break;
    case GameState::Setup:
    case GameState::Complete:
      break;
  }
}

void EducationalDivePlayerController::WaitToStart(bool click) {
  if (!click) return;
  if (FoodPyramidPanel* pyramid = foodPyramidPanel.get()) pyramid->HidePanel();
  diveTimer.emplace(static_cast<float>(diveLength));
  StartPlaySession();
}

void EducationalDivePlayerController::Dive(bool click) {
  diveTimer->UpdateTimer();
  if (Reefscope::Buoy* b = buoy.get())
    b->SetTextTimeProgress(diveTimer->MinutesLeft(), diveTimer->SecondsLeft());
  if (!showedTimeoutWarning &&
      diveTimer->TotalTimeLeft() < static_cast<float>(diveLengthWarningTime)) {
    if (InfoPanel* panel = infoPanel.get())
      panel->DisplayPanel(warningTitle, warningText, true, false);
    // Set even without a panel, so the next frame does not enter this block again.
    showedTimeoutWarning = true;
    shownFrame_ = platform::Time::frameCount();
  }
  if (diveTimer->ReachedTimeLimit()) {
    // The end panel is up now; this frame's click must not close it.
    EndPlaySession(true);
    return;
  }
  if (InputHelper::IsHoldingDown()) {
    // Along the view but level: looking down never sinks the diver, and the slower speed of
    // a steep look is kept.
    if (const platform::Camera* camera = platform::Camera::main()) {
      platform::Vector3 heading = camera->transform().forward();
      // The flattened vector is not renormalised: looking 60 degrees down leaves a length of 0.5,
      // hence half speed.
      heading.y = 0;
      transform().Translate(heading * (speed * platform::Time::deltaTime()));
    }
  } else if (click && PressedSince(shownFrame_)) {
    if (FoodPyramidPanel* pyramid = foodPyramidPanel.get(); pyramid && pyramid->IsVisible())
      pyramid->HidePanel();
    if (InfoPanel* panel = infoPanel.get(); panel && panel->IsVisible()) panel->HidePanel();
  }
}

void EducationalDivePlayerController::FoundAllOrganisms() {
  // A repeated call therefore cannot move the stamp, and a call after the end cannot reopen the
  // dive.
  if (gameState != GameState::InProgress) return;
  gameState = GameState::Transitioning;
  foundAllFrame_ = platform::Time::frameCount();
}

void EducationalDivePlayerController::ShowOrganismCard(const std::string& title,
                                                       const std::string& card,
                                                       FoodPyramid::ConsumerLevel level) {
  if (FoodPyramidPanel* pyramid = foodPyramidPanel.get())
    pyramid->DisplayPanel(title, card, level, true);
  shownFrame_ = platform::Time::frameCount();
}

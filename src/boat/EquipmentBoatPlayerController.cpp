/*
 * Runs the boat session from the first click to its end. While play is in progress, each Update
 * first advances the timer and then reads input; a click while the panel is up either creates the
 * timer and starts play, or closes the panel. FixedUpdate turns a held button into walking. Both
 * walking and clicks depend on movementFactor, which changes when the camera is released or
 * regained.
 */
#include "boat/EquipmentBoatPlayerController.h"

#include "boat/TaggableEquipmentItem.h"
#include "dive/GameManager.h"
#include "dive/InfoPanel.h"
#include "dive/ReefscopeBuoy.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/PointerSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "session/InputHelper.h"
#include "session/VRHelper.h"

REEFSCOPE_COMPONENT(EquipmentBoatPlayerController);

using Tidemark::InputHelper;

EquipmentBoatPlayerController* EquipmentBoatPlayerController::Current() {
  // The registry knows the diver; the diver carries the scene's one activity controller.
  platform::Transform* diver = GameManager::Player();
  return diver ? diver->gameObject().GetComponent<EquipmentBoatPlayerController>() : nullptr;
}

void EquipmentBoatPlayerController::Awake() {
  PlayerController::Awake();
  rigidbody = GetComponent<platform::Rigidbody>();
  if (!rigidbody)
    platform::Log::Warning(gameObject().Path() + " has no Rigidbody: the student cannot walk");
  // The lambda holds a raw pointer to this controller, so it is registered with an owner, by which
  // OnDestroy removes it.
  TaggableEquipmentItem::onTaggedAllRequired.Subscribe([this] { OnTaggedAllRequired(); }, this);
}

void EquipmentBoatPlayerController::OnDestroy() {
  // A later visit to the boat is served by its own controller only.
  TaggableEquipmentItem::onTaggedAllRequired.UnsubscribeOwner(this);
}

void EquipmentBoatPlayerController::ReleaseCameraControl() {
  movementFactor = 0;
  VRHelper::HideReticle();
  // Raised last, so listeners that ask HasCameraControl already get the new answer.
  onCameraControlChanged.Raise(*this);
}

void EquipmentBoatPlayerController::RegainCameraControl() {
  movementFactor = 1;
  VRHelper::ShowReticle();
  onCameraControlChanged.Raise(*this);
}

void EquipmentBoatPlayerController::OnTaggedAllRequired() {
  // A check finished after the end (an item clicked on the end panel) must not end it twice.
  if (gameState == GameState::Complete) return;
  EndPlaySession(true);
}

void EquipmentBoatPlayerController::ShowInfoPanel(const std::string& title,
                                                  const std::string& content,
                                                  bool showClickToContinue, bool showImage) {
  if (InfoPanel* panel = infoPanel.get())
    panel->DisplayPanel(title, content, showClickToContinue, showImage);
  // ReadClick compares this with the frame of the press. If a press on frame 200 opens a panel on
  // frame 200, it is not later and leaves the panel up; a press on frame 201 can close it.
  panelShownFrame_ = platform::Time::frameCount();
}

void EquipmentBoatPlayerController::Update() {
  PlayerController::Update();
  if (gameState == GameState::InProgress) RunSession();
  ReadClick();
}

void EquipmentBoatPlayerController::RunSession() {
  diveTimer->UpdateTimer();
  if (Reefscope::Buoy* b = buoy.get())
    b->SetTextTimeProgress(diveTimer->MinutesLeft(), diveTimer->SecondsLeft());
  // Once timeTriggeredEnd is set, later frames stay in this branch and do not end the session
  // again.
  if (timeTriggeredEnd || !diveTimer->ReachedTimeLimit()) {
    // One panel per frame: the warning waits a frame when the nudge has just come up.
    if (TaggableEquipmentItem::TotalTaggedCount() == 0 && !timeTubeHintShowed &&
        diveTimer->Seconds() >= TUBE_HINT_SECONDS) {
      timeTubeHintShowed = true;
      ShowInfoPanel("", TUBE_HINT_TEXT, true, true);
    } else if (!timeWarningShowed && diveTimer->TotalTimeLeft() < TIME_WARNING_SECONDS) {
      timeWarningShowed = true;
      ShowInfoPanel(TIME_WARNING_TITLE, TIME_WARNING_TEXT, true, false);
    }
    return;
  }
  // Time is up, but an item being used finishes its check first.
  if (TaggableEquipmentItem::CurrentlyAnimating() == 0) {
    timeTriggeredEnd = true;
    EndPlaySession(true);
  }
}

void EquipmentBoatPlayerController::ReadClick() {
  InputHelper::CheckInputs();
  if (platform::PointerSystem::SelectDown()) pressFrame_ = platform::Time::frameCount();
  buttonDownFactor = InputHelper::IsButtonDown() ? 1.0f : 0.0f;
  InfoPanel* panel = infoPanel.get();
  // A press that has become a hold does not count as a click, because holding is what makes the
  // student walk.
  const bool click = InputHelper::IsButtonDown() && !InputHelper::IsHoldingDown() &&
                     HasCameraControl() && panel && panel->IsVisible();
  if (!click) return;
  if (gameState == GameState::WaitingToStart) {
    // RunSession uses the timer without checking it, so it must exist before play starts.
    diveTimer.emplace(static_cast<float>(diveLength));
    StartPlaySession();
  } else if (panel->IsClickToContinueVisible() && pressFrame_ > panelShownFrame_) {
    panel->HidePanel();
  }
}

void EquipmentBoatPlayerController::FixedUpdate() {
  platform::Rigidbody* body = rigidbody.get();
  // Walking stops at the time limit, even while the session is still waiting for an item to finish
  // its animation.
  if (!body || !diveTimer || diveTimer->ReachedTimeLimit() || gameState != GameState::InProgress ||
      !InputHelper::IsHoldingDown())
    return;
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) return;
  // Level along the gaze: looking down at the deck does not push the student through it.
  platform::Vector3 heading = camera->transform().forward();
  heading.y = 0;
  const platform::Vector3 target =
      heading.normalized() * (buttonDownFactor * speed * movementFactor);
  // The push is the gap between wanted and present velocity: wanting 2 along the heading while
  // moving at 1.5 adds 0.5, and sideways drift is cancelled. With movementFactor at 0 the target
  // is zero, so a held button brakes the body. Vertical motion is left alone.
  platform::Vector3 change = target - body->velocity;
  change.y = 0;
  body->AddForce(change, platform::ForceMode::VelocityChange);
}

void EquipmentBoatPlayerController::LateUpdate() {
  if (!HasCameraControl()) onControlCamera.Raise(*this);
}

#include "hunt/Player.h"

#include <algorithm>

#include "dashboard/DashboardPoster.h"
#include "dive/GameManager.h"
#include "dive/InfoPanel.h"
#include "dive/LocationText.h"
#include "dive/ReefscopeBuoy.h"
#include "dive/TagRewardSFXPlayer.h"
#include "hunt/GuideSpotlight.h"
#include "hunt/HuntingActivityUi.h"
#include "hunt/HuntingSpot.h"
#include "hunt/WatchTimeText.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/PointerSystem.h"
#include "platform/render/Camera.h"
#include "session/InputHelper.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::Player, "HuntingActivity.Player");

using Tidemark::InputHelper;

// The registry sits below the activities and cannot know this type: its hunt accessor lives
// with the hunt.
HuntingActivity::Player* GameManager::HuntPlayerController() {
  return dynamic_cast<HuntingActivity::Player*>(ActivityController());
}

namespace HuntingActivity {
namespace {

// "{0}" and "{1}" of a panel text filled in.
std::string Fill(std::string text, int first, int second) {
  for (const auto& [mark, value] : {std::pair{"{0}", first}, std::pair{"{1}", second}})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, 3, std::to_string(value));
  return text;
}

}  // namespace

void Player::Configure(const platform::Settings& s) {
  PlayerController::Configure(s);
  huntingSpotContainer = s.Object("huntingSpotContainer");
  if (s.Has("guideSpotlight")) guideSpotlight = s.Get<GuideSpotlight>("guideSpotlight");
  if (s.Has("ui")) ui = s.Get<HuntingActivityUi>("ui");
  baseHintTime = std::max(MIN_HINT_TIME, s.Float("baseHintTime", baseHintTime));
}

void Player::Awake() {
  PlayerController::Awake();
  spotlightCountdown = -1;
  hintTime = baseHintTime;
  huntingSpots.clear();
  if (const platform::SceneObject* container = huntingSpotContainer.get())
    for (HuntingSpot* spot : container->GetComponentsInChildren<HuntingSpot>(true))
      huntingSpots.push_back({spot, spot->GazingTimeRecord()});
  for (const SpotEntry& entry : huntingSpots)
    if (HuntingSpot* spot = entry.spot.get()) spot->Init(*this, guideSpotlight.get());
}

float Player::DiveTime() const noexcept {
  return diveTimer ? diveTimer->CurrentTime() : 0.0f;
}

void Player::Update() {
  PlayerController::Update();
  if (gameState == GameState::InProgress && diveTimer) {
    diveTimer->UpdateTimer();
    if (Reefscope::Buoy* b = buoy.get())
      b->SetTextTimeProgress(diveTimer->MinutesLeft(), diveTimer->SecondsLeft());
  }
  InputHelper::CheckInputs();
  if (platform::PointerSystem::SelectDown()) pressFrame_ = platform::Time::frameCount();
  // A click is any frame of a press not yet held long enough to walk.
  const bool click = InputHelper::IsButtonDown() && !InputHelper::IsHoldingDown();
  switch (gameState) {
    case GameState::WaitingToStart:
      WaitToStart(click);
      break;
    case GameState::InProgress:
      Hunt(click);
      break;
    case GameState::Setup:
    case GameState::Transitioning:
    case GameState::Complete:
      break;
  }
}

void Player::WaitToStart(bool click) {
  if (!click) return;
  if (InfoPanel* panel = infoPanel.get()) panel->HidePanel();
  diveTimer.emplace(static_cast<float>(diveLength));
  StartPlaySession();
}

void Player::Hunt(bool click) {
  if (diveTimer->TimeLimit() > 0 && diveTimer->ReachedTimeLimit()) {
    // The end panel is up now: neither this frame's click nor a hint may take its place.
    EndPlaySession(true);
    return;
  }
  const float dt = platform::Time::deltaTime();
  if (InputHelper::IsHoldingDown()) {
    // Along the view but level, and not renormalised: looking up or down slows the walk.
    if (const platform::Camera* camera = platform::Camera::main()) {
      platform::Vector3 heading = camera->transform().forward();
      heading.y = 0;
      transform().Translate(heading * (speed * dt));
    }
  } else if (click && pressFrame_ > shownFrame_) {
    if (InfoPanel* panel = infoPanel.get(); panel && panel->IsVisible()) panel->HidePanel();
  }
  if (spotlightCountdown > 0) {
    spotlightCountdown -= dt;
    if (spotlightCountdown <= 0) LightBeacon();
  }
  const HuntingSpot* watching = watchTarget.get();
  if (DiveTime() - lastHuntingSpotTime >= hintTime && (!watching || !watching->IsHunting()))
    ShowHint();
}

void Player::LightBeacon() {
  GuideSpotlight* beacon = guideSpotlight.get();
  if (!beacon || beacon->IsOn()) return;
  if (viewedPairCount < 0 || static_cast<size_t>(viewedPairCount) >= huntingSpots.size()) return;
  // The beacon marks only a spot still waiting for its hunt: one watched out of order, gone
  // or not, gets none.
  const HuntingSpot* next = huntingSpots[static_cast<size_t>(viewedPairCount)].spot.get();
  if (!next || next->watched || next->IsHunting()) return;
  beacon->TurnOn(next->transform().position());
}

void Player::HandleHuntingDone() {
  if (TagRewardSFXPlayer* sound = RewardPlayer()) sound->Play(true);
  const size_t place = static_cast<size_t>(viewedPairCount);
  const float gazed = place < huntingSpots.size() ? huntingSpots[place].TotalGazingTime() : 0.0f;
  DashboardPoster::ViewedHuntAnimation(LocationText(transform().position()), viewedPairCount,
                                       WatchTimeText(gazed));
  if (HuntingActivityUi* bar = ui.get()) bar->HighlightSnail(viewedPairCount);
  ++viewedPairCount;
  // A hunt that ends after the activity (the time ran out, or the student quit) still counts,
  // but the end panel stays and the activity does not end twice.
  if (gameState == GameState::Complete) return;
  const int spots = static_cast<int>(huntingSpots.size());
  if (viewedPairCount < spots) {
    Show(GOOD_JOB_TITLE, Fill(GOOD_JOB_TEXT, viewedPairCount, spots));
    spotlightCountdown = SPOTLIGHT_DELAY;
  } else {
    EndPlaySession(true);
  }
}

void Player::ShowHint() {
  Show(HINT_TITLE, HINT_TEXT);
  lastHuntingSpotTime = DiveTime();
  hintTime = 2 * baseHintTime;
}

void Player::Show(const std::string& title, const std::string& text) {
  if (InfoPanel* panel = infoPanel.get()) panel->DisplayPanel(title, text, true, false);
  shownFrame_ = platform::Time::frameCount();
}

void Player::UpdateLastHuntingTime() {
  lastHuntingSpotTime = DiveTime();
}

void Player::UpdateLastHuntingTime(HuntingSpot& spot) {
  UpdateLastHuntingTime();
  watchTarget = watchTarget.get() == &spot ? nullptr : &spot;
}

}  // namespace HuntingActivity

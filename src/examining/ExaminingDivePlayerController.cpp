/*
 * Runs a dive over two sites in turn. A coroutine prepares each site, Update paces its
 * observations by diveTimer, and when they run out the controller either changes sites or ends the
 * session. The first site is prepared from Start, the second from a click. The coroutines and
 * Update share messageIndex, the two showing flags and the timer, so these are reset together for
 * each site. gameState decides whether time counts and what a click does.
 */
#include "examining/ExaminingDivePlayerController.h"

#include <exception>

#include "dashboard/DashboardPoster.h"
#include "dive/GameManager.h"
#include "dive/InfoPanel.h"
#include "dive/LocationText.h"
#include "dive/ReefscopeBuoy.h"
#include "dive/TagRewardSFXPlayer.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/PointerSystem.h"
#include "platform/render/Camera.h"
#include "session/FaderObject3D.h"
#include "session/InputHelper.h"
#include "sites/DiveSiteManager.h"
#include "sites/DiveSiteSet.h"

REEFSCOPE_COMPONENT(ExaminingDivePlayerController);

using Tidemark::InputHelper;

namespace {

constexpr const char* kPrepText =
    "Let's take a look around and see how the conditions of this dive site are.";
constexpr const char* kChangeTitle = "Nice work!";
constexpr const char* kChangeText =
    "Let's head over to the other site and take a look at how those conditions are.";

// The buoy's display is narrow: one word of the site's name per line.
std::string OneWordPerLine(std::string name) {
  for (char& c : name)
    if (c == ' ') c = '\n';
  return name;
}

}  // namespace

// Null when the activity's controller is of another type, so callers must check the result.
ExaminingDivePlayerController* GameManager::ExaminingPlayerController() {
  return dynamic_cast<ExaminingDivePlayerController*>(ActivityController());
}

void ExaminingDivePlayerController::Configure(const platform::Settings& s) {
  PlayerController::Configure(s);
  messageInterval = s.Float("messageInterval", messageInterval);
}

std::string ExaminingDivePlayerController::SiteName() const {
  return diveSiteData ? diveSiteData->SiteName() : std::string();
}

int ExaminingDivePlayerController::SiteObservationCount() const {
  return diveSiteData ? diveSiteData->SiteObservationCount() : 0;
}

void ExaminingDivePlayerController::Start() {
  PlayerController::Start();
  hideReticleUnlessLookingUp = true;
  // Found now, while it is still shown: the first site may hide it.
  algae = platform::SceneObject::Find(ALGAE_NAME);
  // Failure is not fatal. Without site data SiteObservationCount gives 0, so the first interval of
  // session time leads straight to AllObservationsShown.
  if (!ChangeSite(0))
    platform::Log::Warning(gameObject().Path() +
                           " has no dive site to show: the dive runs without observations");
  // Has to follow ChangeSite, because SiteName reads the data pointer set there.
  startTitle += " " + SiteName();
  StartCoroutine(DivePrep());
}

void ExaminingDivePlayerController::OnInitializePlaySession() {
  PlayerController::OnInitializePlaySession();
  // Counts the start panel as new content of this frame, so that Click does not dismiss it with a
  // press begun on this frame or earlier.
  shownFrame_ = platform::Time::frameCount();
}

// An exception from the site manager becomes a logged false. diveSiteData then keeps its former
// value, so callers must go by the result and not by the pointer.
bool ExaminingDivePlayerController::ChangeSite(int32_t siteIndex) {
  try {
    DiveSiteManager::ChangeToSite(siteIndex);
  } catch (const std::exception& e) {
    platform::Log::Error(gameObject().Path() + " could not change to dive site " +
                         std::to_string(siteIndex) + ": " + e.what());
    return false;
  }
  diveSiteData = DiveSiteManager::CurrentDiveSiteData();
  return diveSiteData != nullptr;
}

// Used for both sites: by Start directly, and by EnterSecondSite, which waits for it. The click
// hint appears only after the fade has had its full time.
platform::Routine ExaminingDivePlayerController::DivePrep() {
  const std::string site = SiteName();
  if (InfoPanel* panel = infoPanel.get())
    panel->DisplayPanel("Dive site:  " + site, kPrepText, false, false);
  shownFrame_ = platform::Time::frameCount();
  if (Reefscope::Buoy* b = buoy.get()) b->SetText("DIVE SITE:\n" + OneWordPerLine(site));
  co_await platform::WaitForSeconds(0.2f);
  if (FaderObject3D* f = fader.get()) f->FadeOut(static_cast<float>(fadeOutInSeconds));
  co_await platform::WaitForSeconds(static_cast<float>(fadeOutInSeconds));
  if (InfoPanel* panel = infoPanel.get()) panel->ShowClickToContinue();
  showingObservation = false;
  showingAllObservations = false;
  messageIndex = 0;
  // If the session started while the view was still fading, the first interval counts from here
  // and not from the click.
  diveTimer->ResetTimer();
}

void ExaminingDivePlayerController::Update() {
  PlayerController::Update();
  if (gameState == GameState::InProgress) {
    diveTimer->UpdateTimer();
    // With an interval of 15, observation 0 is due at 15 seconds and observation 1 at 30; a site
    // with three reaches its end at 60. An undismissed observation holds back the next while the
    // timer runs on: dismissed at 35, it is followed by the second on the next update.
    if (!showingObservation &&
        diveTimer->CurrentTime() >= messageInterval * static_cast<float>(messageIndex + 1)) {
      if (messageIndex < SiteObservationCount())
        ShowObservationMessage(messageIndex);
      else
        AllObservationsShown();
    }
  }
  InputHelper::CheckInputs();
  // Must be recorded before Click runs, which compares it with shownFrame_.
  if (platform::PointerSystem::SelectDown()) pressFrame_ = platform::Time::frameCount();
  if (InputHelper::IsHoldingDown())
    SwimAlongGaze();
  else if (InputHelper::IsButtonDown())
    Click();
  InfoPanel* panel = infoPanel.get();
  // Comes after Click, so a panel hidden there can be noticed in the same frame. Clearing
  // showingObservation is what lets the next observation appear.
  if (InputHelper::IsButtonUp() && !(panel && panel->IsVisible()) &&
      (showingObservation || showingAllObservations)) {
    showingObservation = false;
    showingAllObservations = false;
  }
}

void ExaminingDivePlayerController::SwimAlongGaze() {
  // Up or down too: the student swims wherever they look, also while the view is black.
  if (const platform::Camera* camera = platform::Camera::main())
    transform().Translate(camera->transform().forward() * (speed * platform::Time::deltaTime()));
}

void ExaminingDivePlayerController::Click() {
  if (gameState == GameState::WaitingToStart) {
    if (showingChangeSite)
      StartCoroutine(EnterSecondSite());
    else
      StartPlaySession();
  }
  // The click that started the session reaches this test too. The comparison is strict: content
  // shown on frame 100 stays for a press begun on frame 100 and goes for one begun on 101.
  InfoPanel* panel = infoPanel.get();
  if (panel && panel->IsVisible() && gameState != GameState::Transitioning &&
      pressFrame_ > shownFrame_)
    panel->HidePanel();
}

// Needs an index below SiteObservationCount, which also guarantees site data, since the count is 0
// without it. Raising messageIndex at the end moves the due time on by one interval.
void ExaminingDivePlayerController::ShowObservationMessage(int32_t index) {
  showingObservation = true;
  if (TagRewardSFXPlayer* sound = rewardPlayer.get()) sound->Play(true);
  const std::string& observation = diveSiteData->GetSiteObservation(index);
  if (InfoPanel* panel = infoPanel.get())
    panel->DisplayPanel("Observation #" + std::to_string(index + 1) + ":", observation, true,
                        false);
  shownFrame_ = platform::Time::frameCount();
  DashboardPoster::ViewedObservation(LocationText(transform().position()), SiteName(), observation);
  messageIndex += 1;
}

void ExaminingDivePlayerController::AllObservationsShown() {
  showingAllObservations = true;
  if (whichDiveSite == 0)
    StartCoroutine(SwitchToUnhealthySite());
  else
    EndPlaySession(true);
}

// Announces the second site, darkens the view and swaps the reef behind it. The Transitioning
// state stops the observation pacing and keeps Click from hiding the announcement.
platform::Routine ExaminingDivePlayerController::SwitchToUnhealthySite() {
  gameState = GameState::Transitioning;
  showingChangeSite = true;
  if (InfoPanel* panel = infoPanel.get())
    panel->DisplayPanel(kChangeTitle, kChangeText, false, false);
  shownFrame_ = platform::Time::frameCount();
  co_await platform::WaitForSeconds(0.2f);
  if (FaderObject3D* f = fader.get()) f->FadeIn(static_cast<float>(fadeOutInSeconds));
  // The three extra seconds outlast the fade: with a fade of 2 seconds the wait is 5, and the reef
  // changes only after that.
  co_await platform::WaitForSeconds(static_cast<float>(fadeOutInSeconds + 3));
  // Quitting from the buoy meanwhile has ended the dive: it stays ended.
  if (gameState == GameState::Complete) co_return;
  whichDiveSite = 1;
  // Shown again, so that the site manager finds it whatever the first site did with it.
  if (platform::SceneObject* a = algae.get()) a->SetActive(true);
  if (!ChangeSite(1)) {
    // Without a second site there is nothing more to see: the dive is done.
    EndPlaySession(true);
    co_return;
  }
  showingObservation = false;
  showingAllObservations = false;
  messageIndex = 0;
  diveTimer->ResetTimer();
  if (InfoPanel* panel = infoPanel.get()) panel->ShowClickToContinue();
  // Set last, so a click can enter the second site only when its data, counters and timer are
  // ready.
  gameState = GameState::WaitingToStart;
}

// Returns to InProgress without calling StartPlaySession, which keeps both sites in one session.
// Transitioning bars a second entry during the preparation, and a dive completed meanwhile is not
// revived.
platform::Routine ExaminingDivePlayerController::EnterSecondSite() {
  gameState = GameState::Transitioning;
  co_await DivePrep();
  if (gameState != GameState::Complete) gameState = GameState::InProgress;
}

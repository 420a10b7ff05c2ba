// What the menu shows and starts: the dashboard's progress answer and the polling schedule, the
// label and the activity buttons, the version label, and loading an activity behind a notice.
#include <algorithm>
#include <exception>

#include "dashboard/DashboardPoster.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/TextCase.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/GamePlayerInfo.h"
#include "session/RuntimePlayerSettings.h"
#include "session/VersionLabel.h"
#include "session/menu/MainMenuController.h"
#include "sites/BoatSiteManager.h"
#include "sites/DiveSiteManager.h"

using platform::Json;
using platform::Log;

namespace {

// Checks while some activity is still locked, and while some is still unfinished.
constexpr float kLockedCheckSeconds = 15;
constexpr float kUnfinishedCheckSeconds = 120;
// How long the notice takes to come up, how long "Loading..." stays, how long to "Loaded!".
constexpr float kNoticeFadeSeconds = 1.75f;
constexpr float kLoadingSeconds = 4;

// The dashboard writes 1 for an open or finished activity; "1" in quotes, true or 2 are not.
bool Flag(const Json& object, const char* member) {
  const auto it = object.find(member);
  return it != object.end() && it->dump() == "1";
}

std::string LabelOf(const platform::Button* button) {
  const platform::Text* label = button ? button->label() : nullptr;
  return label ? label->text : std::string();
}

void SetLabel(platform::Button* button, const std::string& text) {
  if (platform::Text* label = button ? button->label() : nullptr) label->text = text;
}

// An image's own opacity, faded on real time so that a paused game still fades.
platform::Routine FadeImageAlpha(platform::Ref<platform::Image> image, float target,
                                 float duration) {
  const float start = image ? image->color.a : target;
  float elapsed = 0;
  while (elapsed < duration) {
    co_await platform::NextFrame{};
    if (!image) co_return;
    elapsed += platform::Time::unscaledDeltaTime();
    image->color.a = start + (target - start) * std::min(1.0f, elapsed / duration);
  }
  if (image) image->color.a = target;
}

}  // namespace

int MainMenuController::RegionIndex(const std::string& diveSite) {
  if (diveSite == "INDO-PACIFIC") return 1;
  if (diveSite == "EASTERN ATLANTIC") return 2;
  return 0;
}

void MainMenuController::RequestProgress(const std::string& check) {
  // The answer may come after the menu has gone (an activity loaded from a link).
  const platform::Ref<MainMenuController> self(this);
  DashboardPoster::FindUserProgress(check, [self](const std::string& answer) {
    if (self) self->OnGetUserProgress(answer);
  });
}

void MainMenuController::OnGetUserProgress(const std::string& resultsOfUser) {
  GamePlayerInfo* record = gamePlayerInfo.get();
  if (!record) return;
  // Every failure text of the dashboard client says "error"; nothing of it is applied.
  if (resultsOfUser.find("error") == std::string::npos) {
    const std::optional<Json> parsed = platform::ParseJson(resultsOfUser);
    const Json answer = parsed && parsed->is_object() ? *parsed : Json::object();
    const auto data = answer.find("data");
    // Only a progress object is news; an empty list or null is the dashboard saying "nothing".
    if (data != answer.end() && data->is_object()) {
      statusCheckLastData = platform::MemberText(answer, "lastData");
      record->SetUUID(platform::MemberText(*data, "uuid"));
      const std::string site = platform::UpperCase(platform::MemberText(*data, "diveSite"));
      record->SetDiveSite(site);
      ShowRegionOnButtons(site);
      Log::Info("DIVESITE: " + site);
      const int regionIndex = RegionIndex(site);
      ApplyRegion(regionIndex);
      Log::Info("DIVESITEINDEX: " + std::to_string(regionIndex));
      record->SetSceneAccess(Flag(*data, "vrViewHunt"), Flag(*data, "vrTagDive"),
                             Flag(*data, "vrBoat"), Flag(*data, "vrSiteDive"));
      record->SetSceneCompleted(Flag(*data, "vrViewHuntDone"), Flag(*data, "vrTagDiveDone"),
                                Flag(*data, "vrBoatDone"), Flag(*data, "vrSiteDiveDone"));
      UpdateSceneAccessButtons();
      record->StorePlayer();
    }
  }
  ScheduleNextStatusCheck();
}

void MainMenuController::ScheduleNextStatusCheck() {
  const GamePlayerInfo* record = gamePlayerInfo.get();
  const float now = platform::Time::time();
  if (!record || !record->AreAllScenesAvailable()) {
    statusCheckInterval = kLockedCheckSeconds;
    statusCheckNextTime = now + statusCheckInterval;
  } else if (!record->AreAllScenesComplete()) {
    statusCheckInterval = kUnfinishedCheckSeconds;
    statusCheckNextTime = now + statusCheckInterval;
  } else {
    statusCheckInterval = 0;
    statusCheckNextTime = 0;
  }
}

void MainMenuController::ShowRegionOnButtons(const std::string& site) {
  SetLabel(sitesButton.get(), "SITES:\n" + site);
  SetLabel(boatButton.get(), "BOAT:\n" + site);
}

void MainMenuController::ApplyRegion(int regionIndex) {
  // The dive sites refuse a region their data does not have; the menu carries on regardless.
  try {
    DiveSiteManager::ChangeToRegionAndSite(regionIndex, 0);
  } catch (const std::exception& e) {
    Log::Error(std::string("*** ERROR: The dive sites could not change region: ") + e.what() +
               " ***");
  }
  BoatSiteManager::ChangeBoatSiteIndex(regionIndex);
}

void MainMenuController::DisplayUserInformation(const std::string& alternateText,
                                                const std::string& overrideScientistName) {
  platform::Text* label = userName.get();
  if (!label) return;
  if (!alternateText.empty()) {
    label->text = alternateText;
    return;
  }
  std::string text;
  const GamePlayerInfo* record = gamePlayerInfo.get();
  if (record && !record->CourseName().empty()) text += "CLASS: " + record->CourseName();
  if (!overrideScientistName.empty()) {
    text += "\n   " + overrideScientistName;
  } else if (record && !record->FullName().empty()) {
    text += "\n   SCIENTIST: " + record->FullName();
  }
  label->text = text;
}

void MainMenuController::ChangeSceneButtonAccess(platform::Button* button, bool value) {
  if (!button) return;
  platform::CanvasGroup* group = button->GetComponent<platform::CanvasGroup>();
  if (!group) {
    Log::Warning("MainMenuController: activity button '" + button->gameObject().Path() +
                 "' has no CanvasGroup to lock it with");
    return;
  }
  group->alpha = value ? 1.0f : 0.0f;
  group->blocksRaycasts = value;
}

void MainMenuController::UpdateSceneAccessButtons() {
  const GamePlayerInfo* record = gamePlayerInfo.get();
  ChangeSceneButtonAccess(diveButton.get(), record && record->DiveAccess());
  ChangeSceneButtonAccess(boatButton.get(), record && record->BoatAccess());
  ChangeSceneButtonAccess(sitesButton.get(), record && record->SitesAccess());
}

void MainMenuController::UpdateVersionLabel() {
  platform::SceneObject* labelObject = platform::SceneObject::Find("VersionLabel");
  platform::Text* label = labelObject ? labelObject->GetComponent<platform::Text>() : nullptr;
  if (!label) return;
  platform::Camera* camera = platform::Camera::main();
  const RuntimePlayerSettings* settings =
      camera ? camera->GetComponent<RuntimePlayerSettings>() : nullptr;
  label->text = VersionLabel::Text(platform::Application::platform(),
                                   platform::Application::version(), settings);
}

void MainMenuController::ClickHandler_ViewHunt() {
  StartActivity("Hunt");
}
void MainMenuController::ClickHandler_StartDive() {
  StartActivity("Tag");
}
void MainMenuController::ClickHandler_GoOnBoat() {
  StartActivity("Boat");
}
void MainMenuController::ClickHandler_StartExamining() {
  StartActivity("Sites");
}

void MainMenuController::StartLinkedActivity(const std::string& linkValue) {
  if (linkValue == "hunt")
    StartActivity("Hunt");
  else if (linkValue == "tag")
    StartActivity("Tag");
  else if (linkValue == "boat")
    StartActivity("Boat");
  else if (linkValue == "site")
    StartActivity("Sites");
}

void MainMenuController::StartActivity(const std::string& sceneName) {
  // A second load held back behind the first would hold back every load after it, the way
  // back to this menu included.
  if (loadingActivity_) return;
  loadingActivity_ = true;
  StartCoroutine(LoadNextScene(sceneName));
}

std::string MainMenuController::LoadingTitle(const std::string& sceneName) const {
  if (sceneName == "Hunt") return "View Hunt\n";
  if (sceneName == "Tag") return LabelOf(diveButton.get()) + "\n";
  if (sceneName == "Boat") return LabelOf(boatButton.get()) + "\n";
  if (sceneName == "Sites") return LabelOf(sitesButton.get()) + "\n";
  return {};
}

void MainMenuController::SetNotice(const std::string& text) {
  platform::SceneObject* notice = noticeText.get();
  if (!notice) return;
  if (auto* label = notice->GetComponentInChildren<platform::Text>(true)) label->text = text;
  notice->SetActive(true);
}

platform::Routine MainMenuController::LoadNextScene(std::string sceneName) {
  ActiveButtonObjects(false);
  CrossFadeAlpha(noticeImage.get(), 1, kNoticeFadeSeconds);
  co_await platform::WaitForSeconds{kNoticeFadeSeconds};

  const std::string title = LoadingTitle(sceneName);
  SetNotice(title + "Loading...");
  std::shared_ptr<platform::AsyncOperation> load =
      platform::SceneManager::LoadSceneAsync(sceneName);
  if (load->failed()) {
    // No such activity in this build: back to the menu rather than a "Loaded!" that never loads.
    if (platform::SceneObject* notice = noticeText.get()) notice->SetActive(false);
    CrossFadeAlpha(noticeImage.get(), 0, 0);
    ActiveButtonObjects(true);
    loadingActivity_ = false;
    co_return;
  }
  load->allowSceneActivation = false;
  loadedDive = load;
  co_await platform::WaitForSeconds{kLoadingSeconds};

  SetNotice(title + "Loaded!");
  if (platform::SceneObject* clickToContinue = clickToContinueText.get())
    clickToContinue->SetActive(true);
}

platform::Routine MainMenuController::ActivateNextScene() {
  if (platform::SceneObject* notice = noticeText.get()) notice->SetActive(false);
  if (platform::SceneObject* clickToContinue = clickToContinueText.get())
    clickToContinue->SetActive(false);
  co_await platform::WaitForSeconds{kNoticeFadeSeconds};
  if (loadedDive) loadedDive->allowSceneActivation = true;
}

void MainMenuController::CrossFadeAlpha(platform::Image* image, float alpha, float duration) {
  if (!image) return;
  // A new fade of an image replaces the one still running on it.
  platform::RoutineId& running = image == noticeImage.get() ? noticeImageFade_ : fadeInImageFade_;
  if (running) StopCoroutine(running);
  running = {};
  if (duration <= 0) {
    image->color.a = alpha;
    return;
  }
  running = StartCoroutine(FadeImageAlpha(image, alpha, duration));
}

/*
 * Gives the scene's objects one static way to reach the diver and its controller. Awake registers
 * the component and looks the diver up once; the static accessors then go through Instance and
 * return null, or false, when no registry of a loaded scene exists. Callers therefore have to test
 * the result, and get nothing useful before Awake has run.
 */
#include "dive/GameManager.h"

#include "dive/EducationalDivePlayerController.h"
#include "dive/GamifiedDiveController.h"
#include "dive/PlayerController.h"
#include "dive/UIManager.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(GameManager);

platform::Ref<GameManager> GameManager::instance;
platform::Event<int> GameManager::onPointsGained;

namespace {

// A new run starts without a registry, and without listeners left from the last one.
[[maybe_unused]] const bool kReset = platform::Engine::AddResetHook([] {
  GameManager::instance.reset();
  GameManager::onPointsGained.Clear();
});

}  // namespace

void GameManager::Configure(const platform::Settings& s) {
  isGamifiedVersion = s.Bool("isGamifiedVersion", isGamifiedVersion);
}

void GameManager::Awake() {
  // Instance ignores a registry whose scene is no longer loaded, so a new scene's registry takes
  // over from it. Only a live rival makes this object remove itself, and returning at once leaves
  // the rival's registration untouched.
  if (GameManager* other = Instance(); other && other != this) {
    platform::SceneObject::DestroyImmediate(gameObject());
    return;
  }
  instance = this;
  platform::SceneObject* diver = platform::SceneObject::FindWithTag("Player");
  player = diver;
  if (!diver) {
    platform::Log::Warning(gameObject().Path() + " found no object tagged 'Player'");
    return;
  }
  // The diver carries one activity controller; only the matching reference is set.
  activityController = diver->GetComponent<PlayerController>();
  // The cast gives null for another kind of controller, and also when the diver has none.
  diveAndTagPlayerController =
      dynamic_cast<EducationalDivePlayerController*>(activityController.get());
  // Looked up separately because this interface derives from Component, not from PlayerController,
  // so the reference above cannot lead to it.
  playerController = diver->GetComponent<Bluecrest::GamifiedDiveController>();
}

GameManager* GameManager::Instance() {
  GameManager* registry = instance.get();
  return registry && registry->gameObject().scene().isLoaded() ? registry : nullptr;
}

platform::Transform* GameManager::Player() {
  const GameManager* registry = Instance();
  platform::SceneObject* diver = registry ? registry->player.get() : nullptr;
  return diver ? &diver->transform() : nullptr;
}

EducationalDivePlayerController* GameManager::DiveAndTagPlayerController() {
  const GameManager* registry = Instance();
  return registry ? registry->diveAndTagPlayerController.get() : nullptr;
}

Bluecrest::GamifiedDiveController* GameManager::GamifiedPlayerController() {
  const GameManager* registry = Instance();
  return registry ? registry->playerController.get() : nullptr;
}

PlayerController* GameManager::ActivityController() {
  const GameManager* registry = Instance();
  return registry ? registry->activityController.get() : nullptr;
}

bool GameManager::IsGamifiedVersion() {
  const GameManager* registry = Instance();
  return registry && registry->isGamifiedVersion;
}

void GameManager::GainPoints(int amount, platform::SceneObject* target) {
  // An amount of 0 still shows a popup and raises the event; gamified tagging passes 0 for an
  // organism the mode does not reward.
  UIManager::ShowPointPopup(amount, target, false, false, false);
  if (onPointsGained.HasSubscribers()) onPointsGained.Raise(amount);
}

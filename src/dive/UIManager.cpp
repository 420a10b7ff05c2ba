/*
 * Keeps one popup service per loaded scene and makes a fresh popup for each award. Awake claims
 * the static instance and looks up the canvas; the static calls go through Instance, which ignores
 * a service whose scene is no longer loaded. ShowPointPopup then copies the template and hands the
 * copy to Begin.
 */
#include "dive/UIManager.h"

#include "dive/PointPopup.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/RectTransform.h"

REEFSCOPE_COMPONENT(UIManager);

platform::Ref<UIManager> UIManager::instance;

namespace {

constexpr const char* kScreenCanvasName = "Screen Canvas";

// The variable exists only so that its initializer registers the hook at start-up. The hook clears
// the static reference, which would otherwise outlast an engine reset.
[[maybe_unused]] const bool kReset =
    platform::Engine::AddResetHook([] { UIManager::instance.reset(); });

}  // namespace

void UIManager::Configure(const platform::Settings& s) {
  pointPopupPrefab = s.Get<PointPopup>("pointPopupPrefab");
}

void UIManager::Awake() {
  UIManager* other = Instance();
  if (other && other != this) {
    // The component goes with its object, so the return must follow and no member may be touched
    // afterwards. The first service keeps its place.
    platform::SceneObject::DestroyImmediate(gameObject());
    return;
  }
  instance = this;
  platform::SceneObject* canvas = platform::SceneObject::Find(kScreenCanvasName);
  // Looked up once, so a canvas created later under that name is not picked up.
  screenCanvas = canvas ? canvas->GetComponent<platform::RectTransform>() : nullptr;
}

UIManager* UIManager::Instance() {
  UIManager* current = instance.get();
  // The reference alone is not enough: a service can still exist while its scene is unloaded, and
  // it must not block the next scene's service in Awake.
  return current && current->gameObject().scene().isLoaded() ? current : nullptr;
}

platform::RectTransform* UIManager::ScreenCanvas() {
  UIManager* current = Instance();
  return current ? current->screenCanvas.get() : nullptr;
}

PointPopup* UIManager::ShowPointPopup(int amount, platform::SceneObject* popupTarget,
                                      bool /*isAnimalia*/, bool /*isVertibrate*/,
                                      bool /*isVenomous*/) {
  UIManager* current = Instance();
  if (!current) {
    platform::Log::Warning("There is no UIManager in the scene to show a point popup.");
    return nullptr;
  }
  PointPopup* prefab = current->pointPopupPrefab.get();
  if (!prefab) {
    platform::Log::Warning("The UIManager has no point popup template to copy.");
    return nullptr;
  }
  // The template itself is never started, since a popup destroys its own object at the end and the
  // template is needed for the next award.
  platform::SceneObject* copy = platform::SceneLoader::Instantiate(prefab->gameObject(), nullptr);
  PointPopup* popup = copy ? copy->GetComponent<PointPopup>() : nullptr;
  if (!popup) return nullptr;
  if (!popup->Begin(amount, popupTarget)) {
    // A popup that never starts would never destroy itself; take the copy away again.
    platform::SceneObject::Destroy(*copy);
    return nullptr;
  }
  return popup;
}

/*
 * Keeps one shared reference to the live bar, so that callers can fill, show or hide it without
 * holding a pointer. Awake claims the reference and gathers the elements; the static calls then go
 * through Instance and do nothing while it gives null.
 */
#include "boat/EquipmentBar.h"

#include "boat/EquipmentBarElement.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

REEFSCOPE_COMPONENT(EquipmentBar);

platform::Ref<EquipmentBar> EquipmentBar::instance;

namespace {

[[maybe_unused]] const bool kReset =
    platform::Engine::AddResetHook([] { EquipmentBar::instance.reset(); });

}  // namespace

EquipmentBar* EquipmentBar::Instance() {
  EquipmentBar* bar = instance.get();
  return bar && bar->gameObject().scene().isLoaded() ? bar : nullptr;
}

void EquipmentBar::Awake() {
  if (EquipmentBar* other = Instance(); other && other != this) {
    platform::SceneObject::DestroyImmediate(gameObject());
    // The object is already destroyed here, so none of its members may be touched afterwards.
    return;
  }
  instance = this;
  elements.clear();
  for (EquipmentBarElement* e : gameObject().GetComponentsInChildren<EquipmentBarElement>())
    elements.emplace_back(e);
}

bool EquipmentBar::Fill(const std::string& equipmentName) {
  EquipmentBar* bar = Instance();
  if (!bar) return false;
  for (const auto& ref : bar->elements) {
    EquipmentBarElement* element = ref.get();
    // Filling an element that is already filled still returns true.
    if (element && element->Name() == equipmentName) {
      element->Fill();
      return true;
    }
  }
  return false;
}

void EquipmentBar::Show() {
  if (EquipmentBar* bar = Instance()) bar->gameObject().SetActive(true);
}

void EquipmentBar::Hide() {
  if (EquipmentBar* bar = Instance()) bar->gameObject().SetActive(false);
}

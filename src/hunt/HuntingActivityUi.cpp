/*
 * Finds the scene's hunting bar by name and swaps its pictures as hunts are watched. Awake looks
 * the bar up and hides the found pictures; HighlightSnail later hides the waiting picture of one
 * hunt and shows its found one. Both share the static huntingBar, which HighlightSnail looks up
 * again when it is missing.
 */
#include "hunt/HuntingActivityUi.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::HuntingActivityUi, "HuntingActivity.HuntingActivityUi");

namespace HuntingActivity {

platform::Ref<platform::SceneObject> HuntingActivityUi::huntingBar;

namespace {

// The reference is static and would outlive a reset, so this initializer registers a hook that
// clears it.
[[maybe_unused]] const bool kReset =
    platform::Engine::AddResetHook([] { HuntingActivityUi::huntingBar.reset(); });

bool Holds(const std::string& name, const std::string& part) {
  return name.find(part) != std::string::npos;
}

}  // namespace

void HuntingActivityUi::FindBar() {
  // The bar may be authored hidden; it is still this scene's bar.
  platform::SceneObject* bar = platform::SceneObject::FindIncludingInactive(HUNTING_BAR);
  huntingBar = bar;
  if (!bar) {
    platform::Log::Warning(std::string("No object named '") + HUNTING_BAR +
                           "' holds the hunting bar");
    return;
  }
  if (bar->children().size() % 2 != 0) platform::Log::Error(ODD_IMAGES);
  for (const auto& child : bar->children())
    if (Holds(child->name(), FOUND)) child->SetActive(false);
}

void HuntingActivityUi::Awake() {
  FindBar();
}

void HuntingActivityUi::HighlightSnail(int index) {
  if (!huntingBar) FindBar();
  platform::SceneObject* bar = huntingBar.get();
  if (!bar) return;
  // Indices count from 0 and picture names from 1: index 2 looks for Snail3.
  const std::string snail = "Snail" + std::to_string(index + 1);
  for (const auto& child : bar->children()) {
    if (!Holds(child->name(), snail)) continue;
    if (!Holds(child->name(), FOUND))
      child->SetActive(false);
    else if (!child->activeSelf())
      child->SetActive(true);
  }
}

}  // namespace HuntingActivity

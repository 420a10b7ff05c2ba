/*
 * Keeps the scene's strip of organism pictures and counts how many have been lit. Awake claims the
 * shared instance and resets the pictures; calls that act on the bar then reach it through
 * Require, which treats a bar whose scene is no longer loaded as missing. HighlightOrganismBar
 * raises taggedItems, and FoundAllOrganisms compares that with the organismCount HideAllOrganisms
 * took from the children.
 */
#include "dive/OrganismBar.h"

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

REEFSCOPE_COMPONENT(OrganismBar);

platform::Ref<OrganismBar> OrganismBar::instance;

namespace {

// The constant exists for its initializer, which registers the hook during static initialization.
[[maybe_unused]] const bool kReset =
    platform::Engine::AddResetHook([] { OrganismBar::instance.reset(); });

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool IsLitPicture(const platform::SceneObject& picture) {
  return Contains(picture.name(), OrganismBar::TAGGED_SUFFIX);
}

}  // namespace

void OrganismBar::Awake() {
  OrganismBar* other = instance.get();
  // Only a bar in a loaded scene keeps its place; one left over from an unloaded scene is
  // replaced.
  if (other && other != this && other->gameObject().scene().isLoaded()) {
    platform::SceneObject::DestroyImmediate(gameObject());
    return;
  }
  // Set before the reset, because HideAllOrganisms finds the bar through it.
  instance = this;
  HideAllOrganisms();
}

OrganismBar* OrganismBar::Require() {
  OrganismBar* bar = instance.get();
  if (bar && bar->gameObject().scene().isLoaded()) return bar;
  platform::Log::Warning(
      "There was no OrganismBar found in the scene. Unable to perform this action.");
  return nullptr;
}

// Same test as Require, but without the warning, for callers that merely ask.
bool OrganismBar::HasInstance() {
  const OrganismBar* bar = instance.get();
  return bar && bar->gameObject().scene().isLoaded();
}

void OrganismBar::HideAllOrganisms() {
  OrganismBar* bar = Require();
  if (!bar) return;
  const auto& pictures = bar->gameObject().children();
  if (pictures.size() % 2 != 0)
    platform::Log::Error(
        "*** ERROR: Odd number of images in organism bar. There should be 2 images for each "
        "organism. ***");
  // Five pictures log the error above and still count as 5 / 2 = 2 organisms.
  bar->organismCount = static_cast<int>(pictures.size() / 2);
  // A full reset: a count left over from before would keep the bar from ever filling, and a
  // plain picture left hidden would hide an organism the student still has to find.
  bar->taggedItems = 0;
  for (const auto& picture : pictures) picture->SetActive(!IsLitPicture(*picture));
}

bool OrganismBar::HighlightOrganismBar(const std::string& creature) {
  OrganismBar* bar = Require();
  if (!bar) return false;
  platform::Log::Info("Tagging creature " + creature);
  // A nameless organism would match every picture and light someone else's.
  if (creature.empty()) return false;
  const std::string_view search =
      creature.starts_with(CONE_SNAIL_PREFIX) ? std::string_view(CONE_SNAIL_PREFIX) : creature;
  // Copied handles: showing a picture wakes it, and a woken picture may change the bar.
  std::vector<platform::Ref<platform::SceneObject>> pictures;
  for (const auto& picture : bar->gameObject().children()) pictures.emplace_back(picture.get());
  for (const auto& ref : pictures) {
    platform::SceneObject* picture = ref.get();
    if (!picture || !Contains(picture->name(), search)) continue;
    // The plain picture comes first in its pair, so it is hidden before its lit partner is shown.
    // On a second "Conus" tag the first pair's lit picture is already active, so the loop passes
    // on to the next pair.
    if (!IsLitPicture(*picture)) {
      picture->SetActive(false);
    } else if (!picture->activeSelf()) {
      picture->SetActive(true);
      ++bar->taggedItems;
      return true;
    }
  }
  return false;
}

int OrganismBar::HowManyTaggedItems() {
  const OrganismBar* bar = Require();
  return bar ? bar->taggedItems : 0;
}

bool OrganismBar::FoundAllOrganisms() {
  const OrganismBar* bar = Require();
  return bar && bar->taggedItems == bar->organismCount;
}

int OrganismBar::OrganismCount() {
  const OrganismBar* bar = Require();
  return bar ? bar->organismCount : 0;
}

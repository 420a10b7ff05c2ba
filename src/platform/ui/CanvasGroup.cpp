/*
 * Works out how the canvas groups on an element and its ancestors combine. The static queries
 * climb the hierarchy through Walk on each call, while Above climbs once and then answers from its
 * stored list. Both skip groups that are not active and enabled, and both must apply the same
 * stopping rule to give equal alphas.
 */
#include "platform/ui/CanvasGroup.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(CanvasGroup);
namespace {

// Visits the enabled groups from `element` upwards until one ignores its parents; stops early
// when `visit` returns false.
template <class Visit>
void Walk(const SceneObject& element, const Visit& visit) {
  for (const SceneObject* o = &element; o; o = o->parent()) {
    // Acted on only after all components of this object are visited, so a second group beside one
    // that ignores its parents still counts.
    bool stop = false;
    for (const auto& c : o->components()) {
      const auto* g = c->As<CanvasGroup>();
      if (!g || !g->isActiveAndEnabled()) continue;
      if (!visit(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const SceneObject& element) {
  bool allowed = true;
  // The assignment is also the visitor's result: the first group that forbids interaction ends the
  // walk with false. With no group at all the answer stays true.
  Walk(element, [&](const CanvasGroup& g) { return allowed = g.interactable; });
  return allowed;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& element) {
  bool blocks = true;
  Walk(element, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
  return blocks;
}

float CanvasGroup::EffectiveAlpha(const SceneObject& element) {
  float alpha = 1;
  Walk(element, [&](const CanvasGroup& g) {
    alpha *= g.alpha;
    return true;
  });
  return alpha;
}

CanvasGroup::Above::Above(const SceneObject& element) {
  // Collects past groups that ignore their parents, because EffectiveAlpha reads that flag and the
  // alpha live. The stored pointers are non-owning, so the groups must outlive this list.
  for (const SceneObject* o = &element; o; o = o->parent()) {
    const size_t before = groups_.size();
    for (const auto& c : o->components())
      if (const auto* g = c->As<CanvasGroup>(); g && g->isActiveAndEnabled())
        groups_.push_back({g, false});
    if (groups_.size() > before) groups_.back().lastOnItsObject = true;
  }
}

float CanvasGroup::Above::EffectiveAlpha() const noexcept {
  // As Walk goes: every group of an object counts, and one that ignores its parents ends the
  // walk after its object.
  float alpha = 1;
  bool stop = false;
  // With alphas 0.5 on the element, 0.8 on a parent group that ignores its parents and 0.3 above
  // that, the result is 0.5 * 0.8 = 0.4.
  for (const Entry& e : groups_) {
    alpha *= e.group->alpha;
    stop = stop || e.group->ignoreParentGroups;
    if (e.lastOnItsObject && stop) break;
  }
  return alpha;
}

void CanvasGroup::Configure(const Settings& s) {
  alpha = s.Float("alpha", alpha);
  interactable = s.Bool("interactable", interactable);
  blocksRaycasts = s.Bool("blocksRaycasts", blocksRaycasts);
  ignoreParentGroups = s.Bool("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace platform

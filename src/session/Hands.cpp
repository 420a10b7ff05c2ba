/*
 * Keeps one hands object registered in a static reference and switches it on and off through
 * static calls, so callers need no reference of their own. Awake registers the object and hides
 * it; until then Show and Hide find nothing and return.
 */
#include "session/Hands.h"

#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(Hands);

platform::Ref<Hands> Hands::instance;
const int Hands::ShowId = platform::Animator::StringToHash("Show");

namespace {
[[maybe_unused]] const bool kReset =
    platform::Engine::AddResetHook([] { Hands::instance.reset(); });
}  // namespace

void Hands::Configure(const platform::Settings& s) {
  for (platform::Animator* a : s.GetAll<platform::Animator>("animators")) animators.emplace_back(a);
}

void Hands::Awake() {
  Hands* other = instance.get();
  // Registered hands count as a rival only while their scene is loaded; otherwise these replace
  // them.
  if (other && other != this && other->gameObject().scene().isLoaded()) {
    platform::SceneObject::DestroyImmediate(gameObject());
    return;
  }
  instance = this;
  gameObject().SetActive(false);
}

void Hands::Show() {
  Hands* hands = instance.get();
  if (!hands) return;
  hands->gameObject().SetActive(true);
  for (const auto& ref : hands->animators)
    if (platform::Animator* a = ref.get()) a->SetTrigger(ShowId);
}

void Hands::Hide() {
  if (Hands* hands = instance.get()) hands->gameObject().SetActive(false);
}

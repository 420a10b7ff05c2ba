/*
 * Reads the game's UI as it stands at the moment of each call and acts through the main camera's
 * rotation and mouse button 0. The text and button queries share one visibility filter and cache
 * nothing, so a returned button pointer is only as good as the frame it was found in. The routines
 * build on these: aiming turns the camera, lets a frame pass, checks what the pointer hits and
 * then clicks. They suspend between frames, so a caller must co_await them for their result to be
 * filled in.
 */
#include "autopilot/StudentSenses.h"

#include <algorithm>

#include "platform/base/TextCase.h"
#include "platform/core/Find.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/PointerSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace autopilot {
namespace {

bool Shown(const platform::SceneObject& o) {
  return o.activeInHierarchy() && platform::CanvasGroup::EffectiveAlpha(o) > 0.01f;
}

template <class T, class F>
void EachShown(F&& f) {
  for (T* c : platform::FindObjectsOfType<T>())
    if (c->enabled() && Shown(c->gameObject())) f(*c);
}

}  // namespace

std::string Upper(const std::string& s) {
  return platform::UpperCase(s);
}

std::string TypedText() {
  std::string typed;
  bool found = false;
  EachShown<platform::InputField>([&](platform::InputField& field) {
    if (found) return;
    found = true;
    const platform::Text* shown = field.textComponent.get();
    typed = shown ? shown->text : field.text();
  });
  return typed;
}

std::string LabelOf(const platform::Button& button) {
  for (platform::Text* t : button.gameObject().GetComponentsInChildren<platform::Text>(false))
    if (t->enabled() && !t->text.empty()) return t->text;
  return {};
}

std::vector<platform::Button*> ClickableButtons() {
  std::vector<platform::Button*> out;
  EachShown<platform::Button>([&](platform::Button& b) {
    if (b.IsInteractable()) out.push_back(&b);
  });
  return out;
}

// The label reaches `match` in capitals, so "Try again" is tested as "TRY AGAIN" and a pattern
// with small letters finds nothing. SeesText, by contrast, compares case as written.
platform::Button* FindButton(const std::function<bool(const std::string&)>& match) {
  for (platform::Button* b : ClickableButtons())
    if (match(Upper(LabelOf(*b)))) return b;
  return nullptr;
}

bool SeesText(const std::string& fragment) {
  bool seen = false;
  EachShown<platform::Text>([&](platform::Text& t) {
    if (t.text.find(fragment) != std::string::npos) seen = true;
  });
  return seen;
}

// Objects may share a name; the first one with non-empty text wins.
std::string TextOf(const std::string& objectName) {
  std::string found;
  EachShown<platform::Text>([&](platform::Text& t) {
    if (found.empty() && t.gameObject().name() == objectName) found = t.text;
  });
  return found;
}

std::string CurrentScene() {
  auto scenes = platform::SceneManager::LoadedScenes();
  return scenes.empty() ? std::string() : platform::SceneManager::GetActiveScene().name();
}

void LookAt(platform::Vector3 world) {
  if (platform::Camera* cam = platform::Camera::main()) cam->transform().LookAt(world);
}

void LookToward(float pitch, float yaw) {
  if (platform::Camera* cam = platform::Camera::main())
    cam->transform().SetRotation(platform::Quaternion::Euler(pitch, yaw, 0));
}

void HoldSelect(bool held) {
  platform::Input::SetMouseButton(0, held);
}

// Press and release are each given two frames, so back-to-back clicks stay separate.
platform::Routine Click() {
  HoldSelect(true);
  co_await platform::NextFrame();
  co_await platform::NextFrame();
  HoldSelect(false);
  co_await platform::NextFrame();
  co_await platform::NextFrame();
}

// The target may be destroyed while this is suspended, hence the Ref: the loop then ends with `ok`
// false and no click.
platform::Routine AimAndClick(platform::SceneObject& target, bool& ok) {
  const platform::Ref<platform::SceneObject> ref(&target);
  ok = false;
  for (int frame = 0; frame < 30 && ref; ++frame) {
    LookAt(ref->transform().position());
    co_await platform::NextFrame();
    platform::SceneObject* hit = platform::PointerSystem::CurrentTarget();
    // The hit may be a child of the target, such as a button's label, so its ancestors count too.
    for (platform::SceneObject* o = hit; o; o = o->parent())
      if (o == ref.get()) ok = true;
    if (ok) break;
  }
  if (ok) co_await Click();
}

// The condition is tested before the first wait and again after each frame, so even zero seconds
// gives it one chance. It is held by value because the routine outlives the call; `ok` must stay
// alive until the end.
platform::Routine WaitFor(std::function<bool()> condition, float seconds, bool& ok) {
  const float end = platform::Time::unscaledTime() + seconds;
  ok = condition();
  while (!ok && platform::Time::unscaledTime() < end) {
    co_await platform::NextFrame();
    ok = condition();
  }
}

}  // namespace autopilot

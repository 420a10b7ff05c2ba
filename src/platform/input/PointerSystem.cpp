/*
 * Casts the pointer's ray once a frame and turns the nearest hit into enter, exit, down, up and
 * click events. PreUpdate does the work in a fixed order: cast against colliders, compare with the
 * cached UI elements, climb from the hit to a receiver, Retarget, then the select buttons. All
 * events go out through Send, which runs scene code that may destroy objects, disable components
 * or call back into this class. Targets are therefore held as Ref and looked up again after each
 * event, and the state is updated before the events are sent.
 */
#include "platform/input/PointerSystem.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// Coplanar UI elements (a button on its panel) are told apart by the order they were made:
// the later one is drawn on top.
constexpr float kSamePlane = 1e-4f;

// An object marked for destruction still stands in the scene for a while, and so do its children.
// The whole parent chain is checked because the mark may sit only on an ancestor.
bool Going(const SceneObject& obj) {
  for (const SceneObject* o = &obj; o; o = o->parent())
    if (o->destroyPending()) return true;
  return false;
}

// The canvas through which the pointer reaches `rt`, or null. Everything asked here changes
// only with the shape of the scenes; the canvas groups' flags are read every frame.
Canvas* ReachedThrough(const RectTransform& rt) {
  const SceneObject& o = rt.gameObject();
  if (!o.activeInHierarchy() || Going(o) || !PointerSystem::IsReceiver(o)) return nullptr;
  Canvas* canvas = Canvas::Of(o);
  if (!canvas || !canvas->isActiveAndEnabled() || !GraphicRaycaster::Reaches(*canvas))
    return nullptr;
  return canvas;
}

void Tell(PointerHandler& h, PointerEventType type) {
  switch (type) {
    case PointerEventType::PointerEnter:
      h.OnPointerEnter();
      break;
    case PointerEventType::PointerExit:
      h.OnPointerExit();
      break;
    case PointerEventType::PointerDown:
      h.OnPointerDown();
      break;
    case PointerEventType::PointerUp:
      h.OnPointerUp();
      break;
    case PointerEventType::PointerClick:
      h.OnPointerClick();
      break;
  }
}

void Tell(Button& b, PointerEventType type) {
  switch (type) {
    case PointerEventType::PointerEnter:
      b.isHighlighted = true;
      break;
    // Leaving also clears the press, because PointerUp comes only when the select button is
    // released, which may be much later.
    case PointerEventType::PointerExit:
      b.isHighlighted = false;
      b.isPressed = false;
      break;
    case PointerEventType::PointerDown:
      b.isPressed = true;
      break;
    case PointerEventType::PointerUp:
      b.isPressed = false;
      break;
    case PointerEventType::PointerClick:
      b.Click();
      break;
  }
}

}  // namespace

PointerSystem& PointerSystem::Instance() {
  static PointerSystem system;
  return system;
}

// Takes effect at the next PreUpdate; until then the target and the ray are those of the old mode.
void PointerSystem::SetMode(PointerMode mode) noexcept {
  Instance().mode_ = mode;
}
PointerMode PointerSystem::mode() noexcept {
  return Instance().mode_;
}
bool PointerSystem::enabled() noexcept {
  return Instance().enabled_;
}
void PointerSystem::SetMaxDistance(float distance) noexcept {
  Instance().maxDistance_ = distance;
}
void PointerSystem::SetLayerMask(int mask) noexcept {
  Instance().layerMask_ = mask;
}

void PointerSystem::SetEnabled(bool enabled) {
  PointerSystem& p = Instance();
  p.enabled_ = enabled;
  // The hit and the press are dropped before Retarget sends PointerExit, so a handler that asks
  // sees no hit, and a later release sends no PointerUp.
  if (!enabled) {
    p.hasHit_ = false;
    p.hitObject_.reset();
    p.pressed_.reset();
    p.Retarget(nullptr);
  }
}

SceneObject* PointerSystem::CurrentTarget() {
  return Instance().target_.get();
}
SceneObject* PointerSystem::CurrentHitObject() {
  return Instance().hitObject_.get();
}
bool PointerSystem::hasHit() noexcept {
  return Instance().hasHit_;
}
Vector3 PointerSystem::LastHitPoint() noexcept {
  return Instance().hitPoint_;
}
float PointerSystem::LastHitDistance() noexcept {
  return Instance().hitDistance_;
}
Ray PointerSystem::LastRay() noexcept {
  return Instance().ray_;
}

// The mode is not consulted: mouse button 0 selects in gaze mode too, and the trigger buttons in
// mouse mode.
bool PointerSystem::SelectDown() noexcept {
  if (Input::GetMouseButtonDown(0)) return true;
  for (const char* name : kSelectButtons)
    if (Input::GetButtonDown(name)) return true;
  return false;
}

bool PointerSystem::SelectUp() noexcept {
  if (Input::GetMouseButtonUp(0)) return true;
  for (const char* name : kSelectButtons)
    if (Input::GetButtonUp(name)) return true;
  return false;
}

bool PointerSystem::IsReceiver(const SceneObject& obj) {
  for (const auto& c : obj.components()) {
    // A disabled component does not count, so an object whose only receiver is disabled passes the
    // pointer on to its parents.
    if (!c->isActiveAndEnabled()) continue;
    if (c->Is<EventTrigger>() || c->Is<Button>() || c->Is<PointerHandler>()) return true;
  }
  return false;
}

void PointerSystem::Send(SceneObject& obj, PointerEventType type) {
  const Handle h = obj.handle();
  // Only the components there when the event arrived; a reply may add more.
  const size_t count = obj.components().size();
  for (size_t i = 0; i < count; ++i) {
    // Walks by index and checks the size again each round, because a reply may add or remove
    // components and so invalidate an iterator.
    if (!Object::IsAlive(h) || i >= obj.components().size()) return;
    Component* c = obj.components()[i].get();
    if (!c->isActiveAndEnabled()) {
      // A button hidden under the pointer must not come back lit; only its own flags change.
      if (auto* b = c->As<Button>(); b && type == PointerEventType::PointerExit)
        b->isHighlighted = b->isPressed = false;
      continue;
    }
    // A reply may destroy the object at once; its components die with it.
    if (auto* b = c->As<Button>()) Tell(*b, type);
    if (!Object::IsAlive(h)) return;
    if (auto* t = c->As<EventTrigger>()) t->Raise(type);
    if (!Object::IsAlive(h)) return;
    // Enabled is asked again, since the replies just above may have switched this component off.
    if (auto* p = c->As<PointerHandler>(); p && c->isActiveAndEnabled()) Tell(*p, type);
  }
}

void PointerSystem::Retarget(SceneObject* receiver) {
  Ref<SceneObject> old = target_;
  if (old.get() == receiver) return;
  const Ref<SceneObject> next(receiver);
  // Set before any event goes out, so that a handler calling CurrentTarget already gets the new
  // receiver.
  target_ = next;
  // The old receiver hears the exit first; a hidden one hears nothing, a destroyed one is gone.
  if (SceneObject* o = old.get()) Send(*o, PointerEventType::PointerExit);
  // The exit handler may have destroyed the new receiver or moved the target again, for example by
  // switching the pointer off; then this enter is out of date and is skipped.
  if (SceneObject* n = next.get(); n && target_ == n) Send(*n, PointerEventType::PointerEnter);
}

void PointerSystem::PreUpdate() {
  if (!enabled_) return;
  hasHit_ = false;
  hitObject_.reset();
  Camera* camera = Camera::main();
  if (!camera) {
    Retarget(nullptr);
    return;
  }
  const bool mouse = mode_ == PointerMode::Mouse;
  const Vector2 screen = mouse ? Input::mousePosition()
                               : Vector2{Camera::screenWidth * 0.5f, Camera::screenHeight * 0.5f};
  ray_ = mouse ? camera->ScreenPointToRay(screen) : camera->GazeRay();

  SceneObject* hit = nullptr;
  // Starts at the full reach, so with no collider hit a UI element still has to lie within
  // maxDistance_.
  float best = maxDistance_;
  RaycastHit physicsHit;
  if (Physics::Raycast(ray_, maxDistance_, &physicsHit, layerMask_)) {
    hit = &physicsHit.collider->gameObject();
    best = physicsHit.distance;
    hitPoint_ = physicsHit.point;
  }
  bool uiHit = false;
  // The list holds raw pointers, good only while the shape version stands still. The separate flag
  // forces a search after Reset, which leaves the old version number in place.
  if (!elementsKnown_ || elementsShape_ != SceneObject::shapeVersion()) {
    elements_.clear();
    for (RectTransform* rt : RectTransform::PointerTargets())
      if (Canvas* canvas = ReachedThrough(*rt)) elements_.push_back({rt, canvas});
    elementsShape_ = SceneObject::shapeVersion();
    elementsKnown_ = true;
  }
  for (const Element& e : elements_) {
    RectTransform* rt = e.rect;
    if (!CanvasGroup::BlocksRaycasts(rt->gameObject())) continue;
    float d;
    Vector3 point;
    if (e.canvas->renderMode == RenderMode::ScreenSpace) {
      if (!rt->ContainsScreenPoint(screen)) continue;
      // Distance 0 puts a screen canvas in front of anything in the world that lies further along
      // the ray.
      d = 0;
      point = rt->transform().position();
    } else if (!rt->Raycast(ray_, maxDistance_, &d, &point)) {
      continue;
    }
    // The UI is drawn over a collider at the same distance.
    const bool nearer = uiHit ? d <= best + kSamePlane : d <= best;
    // With an earlier element at 2.0, one at 2.00005 still wins, being within 2.0001, while one at
    // 2.001 loses. Against a collider at 2.0 there is no such slack: 2.00005 loses and exactly 2.0
    // wins.
    if (!nearer) continue;
    uiHit = true;
    hit = &rt->gameObject();
    best = d;
    hitPoint_ = point;
  }

  SceneObject* receiver = nullptr;
  if (hit) {
    hasHit_ = true;
    hitObject_ = hit;
    hitDistance_ = best;
    // The climb starts at the hit object itself, so a label inside a button leads to the button.
    // If no receiver is found, hasHit_ stays true while the target becomes null.
    for (SceneObject* o = hit; o && !receiver; o = o->parent())
      if (IsReceiver(*o)) receiver = o;
  }
  Retarget(receiver);

  // Release comes before press: if one select button goes up on the frame another goes down, the
  // old object hears its PointerUp before pressed_ is overwritten.
  if (SelectUp()) {
    if (SceneObject* p = pressed_.get()) Send(*p, PointerEventType::PointerUp);
    pressed_.reset();
  }
  if (SelectDown()) {
    // The click goes to the object that heard the down, even if that handler moved the target. If
    // the handler destroyed the object, the second lookup gives null and no click is sent.
    const Ref<SceneObject> t = target_;
    if (SceneObject* o = t.get()) {
      pressed_ = o;
      Send(*o, PointerEventType::PointerDown);
    }
    if (SceneObject* o = t.get()) Send(*o, PointerEventType::PointerClick);
  }
}

REEFSCOPE_ENGINE_SYSTEM(PointerSystem::Instance(), EngineSystem::kPointerOrder);

void PointerSystem::Reset() {
  PointerSystem& p = Instance();
  p.mode_ = PointerMode::Gaze;
  p.enabled_ = true;
  p.maxDistance_ = 1000;
  p.layerMask_ = Physics::kDefaultRaycastLayers;
  // Cleared directly and not through Retarget, so no object hears a PointerExit while an engine
  // starts.
  p.target_.reset();
  p.hitObject_.reset();
  p.pressed_.reset();
  p.hasHit_ = false;
  p.elements_.clear();
  p.elementsKnown_ = false;
  p.hitPoint_ = {};
  p.hitDistance_ = 0;
  p.ray_ = {};
}

}  // namespace platform

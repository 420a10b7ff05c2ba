/*
 * Gives UI elements a rectangle and tests rays and screen points against it. Each element enters a
 * list of all elements when constructed and leaves it when destroyed. A component hook keeps a
 * second, smaller list of elements that share an object with a pointer receiver. Both hold raw
 * pointers, so the destructor has to clear them.
 */
#include "platform/ui/RectTransform.h"
#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

REEFSCOPE_COMPONENT(RectTransform);
namespace {

std::vector<RectTransform*>& Registry() {
  static std::vector<RectTransform*> all;
  return all;
}

std::vector<RectTransform*>& Targets() {
  static std::vector<RectTransform*> targets;
  return targets;
}

uint64_t nextSerial = 0;

bool IsReceiverType(const Component& c) {
  return c.Is<EventTrigger>() || c.Is<Button>() || c.Is<PointerHandler>();
}

}  // namespace

// Serials rise with construction and are not reused, which lets the target list be kept in
// creation order however late an element is marked.
RectTransform::RectTransform() : serial_(nextSerial++) {
  // Watching starts with the first element: before it, there is nothing to point at.
  [[maybe_unused]] static const bool watching = SceneObject::AddComponentHook(&Added);
  Registry().push_back(this);
}

RectTransform::~RectTransform() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  // The flag spares elements that were never marked a search of the target list.
  if (pointerTarget_) {
    auto& targets = Targets();
    targets.erase(std::remove(targets.begin(), targets.end(), this), targets.end());
  }
}

const std::vector<RectTransform*>& RectTransform::All() noexcept {
  return Registry();
}

const std::vector<RectTransform*>& RectTransform::PointerTargets() noexcept {
  return Targets();
}

// The list changes only when an element or a receiver is added, so the pointer never looks
// at the rect transforms of plain pictures and texts.
void RectTransform::Added(SceneObject& object, Component& component) {
  // Element and receiver may be added in either order: a new element looks for receivers already
  // on the object, and a new receiver marks the elements already there.
  const bool element = component.Is<RectTransform>();
  if (!element && !IsReceiverType(component)) return;
  bool receiver = !element;
  for (const auto& c : object.components()) receiver = receiver || (c && IsReceiverType(*c));
  if (!receiver) return;
  for (const auto& c : object.components())
    if (auto* rt = c ? c->As<RectTransform>() : nullptr) MarkPointerTarget(*rt);
}

void RectTransform::MarkPointerTarget(RectTransform& rt) {
  // An object may gain several receivers; the flag keeps its element from being listed twice.
  if (rt.pointerTarget_) return;
  rt.pointerTarget_ = true;
  // In the order made, as the pointer breaks ties between coplanar elements by it.
  auto& targets = Targets();
  // Finds the first target with a higher serial: marking serial 3 among 1, 2 and 5 inserts it
  // before 5.
  auto at = std::upper_bound(
      targets.begin(), targets.end(), rt.serial_,
      [](uint64_t serial, const RectTransform* other) { return serial < other->serial_; });
  targets.insert(at, &rt);
}

Rect RectTransform::rect() const noexcept {
  // The pivot is the fraction of the size lying left of and below the origin: size 100 by 100 with
  // pivot 0.5, 0.5 gives a corner at -50, -50.
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

bool RectTransform::Raycast(const Ray& ray, float maxDistance, float* distance,
                            Vector3* point) const {
  const Transform& t = transform();
  const Vector3 normal = t.forward();
  const float facing = Vector3::Dot(ray.direction, normal);
  if (std::fabs(facing) < 1e-6f) return false;  // the ray runs along the element's plane
  // Dividing by the signed facing makes a hit from either face come out positive; a negative
  // result means the plane is behind the ray's origin.
  const float along = Vector3::Dot(t.position() - ray.origin, normal) / facing;
  if (along < 0 || along > maxDistance) return false;
  const Vector3 hit = ray.GetPoint(along);
  // The rectangle is in unscaled local units, so the hit is taken back through the transform
  // before the test.
  const Vector3 local = t.InverseTransformPoint(hit);
  if (!rect().Contains({local.x, local.y})) return false;
  if (distance) *distance = along;
  if (point) *point = hit;
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  // Takes the element's own depth, so that the depth adds no offset between the point and the
  // element.
  const Vector3 local =
      transform().InverseTransformPoint({screen.x, screen.y, transform().position().z});
  return rect().Contains({local.x, local.y});
}

void RectTransform::Configure(const Settings& s) {
  sizeDelta = s.Vec2("sizeDelta", sizeDelta);
  pivot = s.Vec2("pivot", pivot);
}

}  // namespace platform

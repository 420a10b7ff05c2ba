#include "platform/ui/RectTransform.h"
#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(RectTransform);
namespace {

std::vector<RectTransform*>& Registry() {
  static std::vector<RectTransform*> all;
  return all;
}

}  // namespace

RectTransform::RectTransform() {
  Registry().push_back(this);
}

RectTransform::~RectTransform() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<RectTransform*>& RectTransform::All() noexcept {
  return Registry();
}

Rect RectTransform::rect() const noexcept {
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

bool RectTransform::Raycast(const Ray& ray, float maxDistance, float* distance,
                            Vector3* point) const {
  const Transform& t = transform();
  const Vector3 normal = t.forward();
  const float facing = Vector3::Dot(ray.direction, normal);
  if (std::fabs(facing) < 1e-6f) return false;  // the ray runs along the element's plane
  const float along = Vector3::Dot(t.position() - ray.origin, normal) / facing;
  if (along < 0 || along > maxDistance) return false;
  const Vector3 hit = ray.GetPoint(along);
  const Vector3 local = t.InverseTransformPoint(hit);
  if (!rect().Contains({local.x, local.y})) return false;
  if (distance) *distance = along;
  if (point) *point = hit;
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  const Vector3 local =
      transform().InverseTransformPoint({screen.x, screen.y, transform().position().z});
  return rect().Contains({local.x, local.y});
}

void RectTransform::Configure(const Settings& s) {
  sizeDelta = s.Vec2("sizeDelta", sizeDelta);
  pivot = s.Vec2("pivot", pivot);
}

}  // namespace platform

/*
 * Lists each collider from construction to destruction and supplies what the shapes share: world
 * bounds, the cached body lookup, the live test and common settings. Disabled colliders stay in
 * the list, so users of All() need IsLive to tell them apart.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Settings.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

std::vector<Collider*>& Registry() {
  static std::vector<Collider*> all;
  return all;
}

}  // namespace

Collider::Collider() {
  Registry().push_back(this);
}

Collider::~Collider() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Bounds WorldShape::bounds() const noexcept {
  if (kind == Kind::Sphere) return {center, {radius, radius, radius}};
  const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  Vector3 e;
  for (int i = 0; i < 3; ++i) {
    // Sums how far each half axis reaches along world x. A box with half extents of 1, turned 45
    // degrees about z, reaches about 1.41 in x and y.
    e.x += std::fabs(axis[i].x) * h[i];
    e.y += std::fabs(axis[i].y) * h[i];
    e.z += std::fabs(axis[i].z) * h[i];
  }
  return {center, e};
}

const std::vector<Collider*>& Collider::All() noexcept {
  return Registry();
}

Rigidbody* Collider::attachedRigidbody() const {
  // Asked for every collider at every physics step; only a change of shape can change it.
  if (!bodyKnown_ || bodyShape_ != SceneObject::shapeVersion()) {
    body_ = gameObject().GetComponentInParent<Rigidbody>();
    bodyShape_ = SceneObject::shapeVersion();
    // Kept apart from body_ so that a null result is remembered too, sparing a search through the
    // parents each time.
    bodyKnown_ = true;
  }
  return body_;
}

bool Collider::IsLive() const noexcept {
  return isActiveAndEnabled() && !gameObject().destroyPending();
}

void Collider::Configure(const Settings& s) {
  isTrigger = s.Bool("isTrigger", isTrigger);
  const int l = s.Int("layer", layer);
  if (l < 0 || l > 31)
    s.Problem("layer", "should be 0 to 31");
  else
    layer = l;
}

}  // namespace platform

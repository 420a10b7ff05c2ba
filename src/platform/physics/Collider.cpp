#include "platform/physics/Collider.h"

#include <algorithm>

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

const std::vector<Collider*>& Collider::All() noexcept {
  return Registry();
}

Rigidbody* Collider::attachedRigidbody() const {
  return gameObject().GetComponentInParent<Rigidbody>();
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

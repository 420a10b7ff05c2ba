/*
 * Copies the pointer system's target and hit into fields after each Update, with distance 0 when
 * nothing is hit.
 */
#include "platform/PointerReticle.h"

#include "platform/PointerSystem.h"

namespace platform {

void PointerReticle::LateUpdate() {
  pointing = PointerSystem::CurrentTarget() != nullptr;
  hitPoint = PointerSystem::LastHitPoint();
  hitDistance = PointerSystem::hasHit() ? PointerSystem::LastHitDistance() : 0;
}

}  // namespace platform

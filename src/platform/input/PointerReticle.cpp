/*
 * Copies the pointer's results into the reticle's public fields once a frame, so a reader needs no
 * call into PointerSystem.
 */
#include "platform/input/PointerReticle.h"
#include "platform/core/ComponentRegistry.h"

#include "platform/input/PointerSystem.h"

namespace platform {

REEFSCOPE_COMPONENT(PointerReticle);

void PointerReticle::LateUpdate() {
  pointing = PointerSystem::CurrentTarget() != nullptr;
  hitPoint = PointerSystem::LastHitPoint();
  // PointerSystem keeps the last hit's distance after a miss, so a miss is turned into 0 here.
  hitDistance = PointerSystem::hasHit() ? PointerSystem::LastHitDistance() : 0;
}

}  // namespace platform

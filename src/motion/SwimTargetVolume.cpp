/*
 * Draws random points around an anchor that SetOwner must set first, since both GetPoint forms
 * measure from it.
 */
#include "motion/SwimTargetVolume.h"

#include "motion/SwimmingMovement.h"
#include "platform/base/Clock.h"
#include "platform/core/Transform.h"

using platform::Mathf;
using platform::Vector3;

void SwimTargetVolume::SetOwner(SwimmingMovement& newOwner) {
  owner = &newOwner;
  initialPosition = newOwner.transform().position();
}

Vector3 SwimTargetVolume::GetPoint() const {
  const float radius = platform::Random::Range(0.0f, range);
  Vector3 p = initialPosition + platform::Random::OnUnitSphere() * radius;
  const Vector3 lo = initialPosition - limitingBoundsExtents;
  const Vector3 hi = initialPosition + limitingBoundsExtents;
  // With extents 8, 1, 8 a point drawn 12 straight above the anchor ends 1 above it.
  p.x = Mathf::Clamp(p.x, lo.x, hi.x);
  p.y = Mathf::Clamp(p.y, lo.y, hi.y);
  p.z = Mathf::Clamp(p.z, lo.z, hi.z);
  return p;
}

Vector3 SwimTargetVolume::GetPoint(Vector3 currentPosition, float minDistanceAway) const {
  Vector3 p = GetPoint();
  // Comparing squared distances spares a root per try, and the redraw limit keeps an unreachable
  // distance from looping forever.
  const float minSquared = minDistanceAway * minDistanceAway;
  for (float redraws = 0;
       (p - currentPosition).sqrMagnitude() < minSquared && redraws < MaxIterations; ++redraws)
    p = GetPoint();
  return p;
}

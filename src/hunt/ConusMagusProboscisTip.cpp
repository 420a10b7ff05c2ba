/*
 * Turns a touch into a catch: the collider's object and its parents are searched for a prey, whose
 * transform is then moved under the tip.
 */
#include "hunt/ConusMagusProboscisTip.h"

#include "hunt/ConusMagusPrey.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::ConusMagusProboscisTip,
                       "HuntingActivity.ConusMagusProboscisTip");

namespace HuntingActivity {

void ConusMagusProboscisTip::OnTriggerEnter(platform::Collider& other) {
  const ConusMagusPrey* prey = other.gameObject().GetComponentInParent<ConusMagusPrey>();
  if (!prey) return;
  platform::Transform& held = prey->transform();
  // A tip on the prey itself holds nothing: it cannot hang under its own tip.
  for (const platform::Transform* t = &transform(); t; t = t->parent())
    if (t == &held) return;
  held.SetParent(&transform(), false);
  // Both values are relative to the new parent, so they follow SetParent; they give the prey the
  // tip's position and rotation.
  held.localPosition = platform::Vector3::zero();
  held.localRotation = platform::Quaternion::identity();
}

}  // namespace HuntingActivity

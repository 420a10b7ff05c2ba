/*
 * Resolves the tube's two references from the settings and does no other work.
 */
#include "boat/TurbidityTube.h"

#include "boat/TaggableEquipmentItem.h"
#include "motion/MeshAnimator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(TurbidityTube);

namespace {

template <class T>
T* OwnOrAt(const platform::Settings& s, const char* key) {
  // A key that is present decides alone; the owner's own component is looked up only without one.
  return s.Has(key) ? s.Get<T>(key) : s.owner().GetComponent<T>();
}

}  // namespace

void TurbidityTube::Configure(const platform::Settings& s) {
  equipmentItem = OwnOrAt<TaggableEquipmentItem>(s, "equipmentItem");
  meshAnimator = OwnOrAt<MeshAnimator>(s, "meshAnimator");
}

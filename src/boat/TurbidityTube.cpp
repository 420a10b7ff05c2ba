#include "boat/TurbidityTube.h"

#include "boat/TaggableEquipmentItem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(TurbidityTube);

void TurbidityTube::Configure(const platform::Settings& s) {
  equipmentItem = s.Has("equipmentItem") ? s.Get<TaggableEquipmentItem>("equipmentItem")
                                         : s.owner().GetComponent<TaggableEquipmentItem>();
}

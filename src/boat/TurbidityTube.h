#pragma once
// Marks the turbidity tube among the boat's equipment: the item the first nudge of the boat
// activity points the student to. It only holds its references; the tube's equipment item does
// the work.
//
// Settings: "equipmentItem" (path of the tube's TaggableEquipmentItem; this object when absent).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class TaggableEquipmentItem;

/// @brief The turbidity tube's references.
class TurbidityTube : public platform::Component {
 public:
  platform::Ref<TaggableEquipmentItem> equipmentItem;  ///< the tube's equipment item

  void Configure(const platform::Settings& s) override;
};

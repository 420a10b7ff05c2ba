#pragma once
// Marks the turbidity tube among the boat's equipment: the item the first nudge of the boat
// activity points the student to. It only holds its references; the tube's equipment item does
// the work, and its use animation fills the tube's flip-book.
//
// Settings: "equipmentItem" (path of the tube's TaggableEquipmentItem), "meshAnimator" (path of
// its MeshAnimator); this object's own when absent.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class MeshAnimator;
class TaggableEquipmentItem;

/// @brief The turbidity tube's references.
class TurbidityTube : public platform::Component {
 public:
  platform::Ref<TaggableEquipmentItem> equipmentItem;  ///< the tube's equipment item
  platform::Ref<MeshAnimator> meshAnimator;            ///< the tube filling and emptying

  void Configure(const platform::Settings& s) override;
};

/*
 * Passes the end of an animator state on to the TaggableEquipmentItem on the same object; without
 * one, nothing happens.
 */
#include "boat/CheckEquipmentEndState.h"

#include "boat/TaggableEquipmentItem.h"
#include "platform/anim/Animator.h"

REEFSCOPE_STATE_BEHAVIOUR(CheckEquipmentEndState);

void CheckEquipmentEndState::OnStateExit(platform::Animator& animator,
                                         const platform::AnimatorStateInfo&, int) {
  if (auto* item = animator.GetComponent<TaggableEquipmentItem>()) item->EndAnimation();
}

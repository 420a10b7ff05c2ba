#pragma once
// Sits on the state of an item's animation graph that plays its use animation, and tells the
// item when the graph leaves that state: the check is done.

#include "platform/anim/StateMachineBehaviour.h"

/// @brief Ends an equipment item's check when its use animation is left.
class CheckEquipmentEndState : public platform::StateMachineBehaviour {
 public:
  /// @brief Calls EndAnimation of the animated object's equipment item, if it has one.
  void OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& state,
                   int layerIndex) override;
};

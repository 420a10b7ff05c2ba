#pragma once
// The catch as the snail's body plays it: while the animator is in its catch state, the
// proboscis (this object) stretches from where it rests towards `reach` and back, by how far
// the state has played. Outside the catch it rests. The tip riding on it seizes the fish on the
// way out and brings it back to the snail's mouth.
//
// Settings: "animator" (the object whose Animator plays the catch; the nearest one up the
// hierarchy when absent), "state" ("CatchPrey"), "reach" ([x, y, z] in the parent's space: the
// point of full stretch), "stretch" (a curve of the share of the way out over the state's
// normalised time: [[0, 0], [0.4, 1], [1, 0]] by default).

#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
}  // namespace platform

namespace HuntingActivity {

/// @brief Moves a cone snail's proboscis with its catch.
class ProboscisReach : public platform::Component {
 public:
  platform::Ref<platform::Animator> animator;  ///< plays the catch (non-owning)
  std::string state = "CatchPrey";             ///< the state during which the proboscis moves
  platform::Vector3 reach;                     ///< full stretch, in the parent's space
  platform::AnimationCurve stretch;            ///< share of the way out by normalised time

  ProboscisReach();

  void Configure(const platform::Settings& s) override;
  /// @brief Remembers where the proboscis rests.
  void Awake() override;
  /// @brief Follows the animator, after it has stepped.
  void LateUpdate() override;

 private:
  platform::Vector3 rest_;
};

}  // namespace HuntingActivity

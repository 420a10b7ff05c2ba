/*
 * Moves this object between its rest position and reach while the animator plays the named state.
 * Awake stores the rest position, and LateUpdate computes each new position from it, so offsets
 * never add up from frame to frame.
 */
#include "hunt/ProboscisReach.h"

#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::ProboscisReach, "HuntingActivity.ProboscisReach");

namespace HuntingActivity {

ProboscisReach::ProboscisReach()
    : stretch(std::vector<platform::Keyframe>{{0, 0}, {0.4f, 1}, {1, 0}}) {}

void ProboscisReach::Configure(const platform::Settings& s) {
  animator = s.Has("animator") ? s.Get<platform::Animator>("animator")
                               : gameObject().GetComponentInParent<platform::Animator>();
  state = s.String("state", state);
  reach = s.Vec3("reach", reach);
  if (s.Has("stretch")) {
    std::string error;
    // A curve that fails to parse is reported and leaves the current one in place.
    if (auto curve = platform::AnimationCurve::FromJson(s.json()["stretch"], &error))
      stretch = std::move(*curve);
    else
      s.Problem("stretch", error);
  }
}

void ProboscisReach::Awake() {
  rest_ = transform().localPosition;
}

void ProboscisReach::LateUpdate() {
  float out = 0;
  if (const platform::Animator* a = animator.get()) {
    const platform::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    if (info.IsName(state)) out = stretch.Evaluate(info.normalizedTime);
  }
  // With x at 1 at rest and 5 at reach, a share of 0.5 gives 3; a share of 0 gives the rest
  // position.
  transform().localPosition = rest_ + (reach - rest_) * out;
}

}  // namespace HuntingActivity

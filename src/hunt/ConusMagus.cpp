#include "hunt/ConusMagus.h"

#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::ConusMagus, "HuntingActivity.ConusMagus");

namespace HuntingActivity {

void ConusMagus::Configure(const platform::Settings& s) {
  animator = s.Has("animator") ? s.Get<platform::Animator>("animator")
                               : gameObject().GetComponent<platform::Animator>();
}

void ConusMagus::CatchPrey(std::function<void()> done) {
  if (!animator)
    platform::Log::Warning(gameObject().Path() + " has no animator to play its catch: the hunt " +
                           "will never end");
  StartCoroutine(Catch(std::move(done)));
}

platform::Routine ConusMagus::Catch(std::function<void()> done) {
  if (platform::Animator* a = animator.get()) a->SetTrigger(CATCH_PREY);
  // The animator takes the trigger in LateUpdate, after this frame's routines: the catch is
  // over only once its own state has played through.
  for (;;) {
    if (const platform::Animator* a = animator.get()) {
      const platform::AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
      if (state.IsName(CATCH_PREY) && state.normalizedTime >= 1) break;
    }
    co_await platform::NextFrame();
  }
  if (done) done();
}

}  // namespace HuntingActivity

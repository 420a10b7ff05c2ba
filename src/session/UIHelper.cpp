#include "session/UIHelper.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace Tidemark {

platform::Routine UIHelper::FadeCanvasGroup(platform::CanvasGroup* canvasGroup, float startAlpha,
                                            float endAlpha, float duration, float delay) {
  // The group may belong to another object than the routine's owner, and die first.
  const platform::Ref<platform::CanvasGroup> group(canvasGroup);
  const float start = platform::Time::time();
  const float end = start + duration;
  float elapsed = 0;
  if (delay > 0) co_await platform::WaitForSecondsRealtime{delay};
  if (!group) co_return;
  group->alpha = startAlpha;
  while (platform::Time::time() <= end) {
    // A zero-length fade holds the start value until its window has passed.
    const float f = duration > 0 ? elapsed / duration : 0.0f;
    group->alpha = startAlpha > endAlpha ? startAlpha - f : startAlpha + f;
    elapsed = platform::Time::time() - start;
    co_await platform::WaitForEndOfFrame{};
    if (!group) co_return;
  }
  group->alpha = endAlpha;
}

}  // namespace Tidemark

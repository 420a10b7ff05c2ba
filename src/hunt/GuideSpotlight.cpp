/*
 * Lights a beacon over a given spot and later shrinks it away. TurnOn places and widens it, while
 * TurnOff starts a routine that narrows it frame by frame and finally hides the object. Two flags
 * keep the calls from overlapping.
 */
#include "hunt/GuideSpotlight.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::GuideSpotlight, "HuntingActivity.GuideSpotlight");

namespace HuntingActivity {

void GuideSpotlight::Configure(const platform::Settings& s) {
  turnOffSpeed = s.Float("turnOffSpeed", turnOffSpeed);
}

void GuideSpotlight::Awake() {
  startingScale = transform().localScale.x;
  // A beacon authored hidden first wakes as it is lit: it stays lit.
  if (!isOn_) gameObject().SetActive(false);
}

void GuideSpotlight::TurnOn(platform::Vector3 position) {
  if (isOn_) return;
  isOn_ = true;
  // Activation can run Awake, which reads isOn_ and takes startingScale, so the flag is set before
  // this line and the scale after it.
  gameObject().SetActive(true);
  platform::Transform& t = transform();
  t.SetPosition({position.x, t.position().y, position.z});
  t.localScale = {startingScale, startingScale, t.localScale.z};
}

void GuideSpotlight::TurnOff() {
  if (!isOn_ || narrowing_) return;
  narrowing_ = true;
  StartCoroutine(Narrow());
}

platform::Routine GuideSpotlight::Narrow() {
  for (;;) {
    platform::Transform& t = transform();
    // Scaling by frame time keeps the pace even: from width 1 at speed 2, the beacon is gone in
    // about half a second.
    const float width = t.localScale.x - turnOffSpeed * platform::Time::deltaTime();
    t.localScale = {width, width, t.localScale.z};
    if (width <= 0) break;
    co_await platform::NextFrame();
  }
  // Out before the object goes: hiding it ends this routine.
  isOn_ = false;
  narrowing_ = false;
  gameObject().SetActive(false);
}

}  // namespace HuntingActivity

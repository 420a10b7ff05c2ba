/*
 * Runs one hunt from the first look to the spot's removal. Init arms a one-time pointer-enter
 * entry; when it fires, StartHunt sends the pair's hunter after its prey, and HuntDone, called
 * back by the hunter, reports to the player and sets watched. Update adds up gazing time until
 * then, and afterwards destroys the object once it is out of view. Init must come first, as it
 * supplies the player and the beacon.
 */
#include "hunt/HuntingSpot.h"

#include "dive/TagRewardSFXPlayer.h"
#include "hunt/GuideSpotlight.h"
#include "hunt/Hunter.h"
#include "hunt/HuntingPair.h"
#include "hunt/Player.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/GeometryUtility.h"
#include "platform/ui/EventTrigger.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::HuntingSpot, "HuntingActivity.HuntingSpot");
REEFSCOPE_HANDLER(HuntingActivity::HuntingSpot, StartGaze);
REEFSCOPE_HANDLER(HuntingActivity::HuntingSpot, StopGaze);

namespace HuntingActivity {

void HuntingSpot::Configure(const platform::Settings& s) {
  eventTrigger = s.Has("eventTrigger") ? s.Get<platform::EventTrigger>("eventTrigger")
                                       : gameObject().GetComponent<platform::EventTrigger>();
  huntingPair = s.Has("huntingPair") ? s.Get<HuntingPair>("huntingPair")
                                     : gameObject().GetComponentInChildren<HuntingPair>(true);
}

void HuntingSpot::Init(Player& player, GuideSpotlight* guideSpotlight) {
  player_ = &player;
  guideSpotlight_ = guideSpotlight;
  gameObject().SetActive(true);
  platform::EventTrigger* trigger = eventTrigger.get();
  if (!trigger) {
    platform::Log::Warning(gameObject().Path() + " has no pointer events: its hunt cannot start");
    return;
  }
  // The entry captures a reference instead of this, so a call that comes after the spot is gone
  // finds null and does nothing.
  const platform::Ref<HuntingSpot> self(this);
  enterEntry_ = trigger->AddEntry(platform::EventTriggerType::PointerEnter, [self] {
    if (HuntingSpot* spot = self.get()) spot->FirstPointerEnter();
  });
}

void HuntingSpot::FirstPointerEnter() {
  if (GuideSpotlight* beacon = guideSpotlight_.get()) beacon->TurnOff();
  // Only the first look starts the hunt.
  if (platform::EventTrigger* trigger = eventTrigger.get()) trigger->RemoveEntry(enterEntry_);
  // Makes this spot the player's watch target, which holds back hints while isHunting is true; the
  // same call in HuntDone clears the target if it is still this spot.
  if (Player* player = player_.get()) player->UpdateLastHuntingTime(*this);
  StartHunt();
}

void HuntingSpot::StartHunt() {
  if (Player* player = player_.get()) {
    if (TagRewardSFXPlayer* sound = player->RewardPlayer()) sound->Play(true);
    // The hunt holds the student's eyes: the reticle shows only when they look up.
    player->hideReticleUnlessLookingUp = true;
  }
  const HuntingPair* pair = huntingPair.get();
  Hunter* hunter = pair ? pair->gameObject().GetComponentInChildren<Hunter>() : nullptr;
  if (!hunter) {
    platform::Log::Warning(gameObject().Path() + " has no hunter in its pair: nothing hunts here");
    return;
  }
  isHunting = true;
  const platform::Ref<HuntingSpot> self(this);
  hunter->CatchPrey([self] {
    if (HuntingSpot* spot = self.get()) spot->HuntDone();
  });
}

// The player hears first, while isHunting is still true; Update can remove the spot only after
// watched is set.
void HuntingSpot::HuntDone() {
  Player* player = player_.get();
  if (player) player->HandleHuntingDone();
  watched = true;
  if (player) {
    player->hideReticleUnlessLookingUp = false;
    player->UpdateLastHuntingTime(*this);
  }
  isHunting = false;
}

void HuntingSpot::StartGaze() {
  isGazing = true;
}

void HuntingSpot::StopGaze() {
  isGazing = false;
}

void HuntingSpot::Update() {
  if (watched) {
    // leaving_ keeps Destroy from being requested twice if Update runs again before the object is
    // gone.
    if (!leaving_ && OutOfView()) {
      leaving_ = true;
      platform::SceneObject::Destroy(gameObject());
    }
    return;
  }
  // Writes through the shared pointer, so the record the player took in its Awake sees each
  // addition.
  if (isGazing) *totalGazingTime += platform::Time::deltaTime();
}

// A box partly in view counts as in view. Without a collider or main camera the answer is false,
// so a watched spot stays.
bool HuntingSpot::OutOfView() const {
  const platform::Collider* box = gameObject().GetComponent<platform::Collider>();
  const platform::Camera* camera = platform::Camera::main();
  if (!box || !camera) return false;
  return !platform::GeometryUtility::TestPlanesAABB(
      platform::GeometryUtility::CalculateFrustumPlanes(*camera), box->bounds());
}

}  // namespace HuntingActivity

/*
 * Carries a click on a piece of deck equipment through to a finished check. TaggedItem filters the
 * click, starts the use animation or shows the item's text, and raises the events; EndAnimation
 * then records the check and starts the routine that lowers the running count. The counts and
 * lists live in one record shared by the scene's items, reached through Live() or Join() so that a
 * record whose scene has gone is renewed first. A count above 0 blocks clicks on the whole deck,
 * so a counted start needs its EndAnimation.
 */
#include "boat/TaggableEquipmentItem.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "boat/EquipmentBar.h"
#include "boat/EquipmentBoatPlayerController.h"
#include "boat/ObservableItem.h"
#include "dashboard/DashboardPoster.h"
#include "dive/InfoPanel.h"
#include "dive/LocationText.h"
#include "dive/TagRewardSFXPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/physics/Collider.h"
#include "session/VRHelper.h"

REEFSCOPE_COMPONENT(TaggableEquipmentItem);
REEFSCOPE_HANDLER(TaggableEquipmentItem, DisplayDefaultInfoPanel);
REEFSCOPE_HANDLER(TaggableEquipmentItem, DisplayCheckingItemPanel);
REEFSCOPE_HANDLER(TaggableEquipmentItem, DisplayInfoPanel);

// These events are not part of the shared record: Live() renews the record for a new scene but
// leaves the listeners in place, so a listener must unsubscribe before it goes.
platform::Event<TaggableEquipmentItem&> TaggableEquipmentItem::onAnyTagged;
platform::Event<> TaggableEquipmentItem::onTaggedAllRequired;

namespace {

using ItemRef = platform::Ref<TaggableEquipmentItem>;

// What the boat scene's equipment shares.
struct Equipment {
  // Tells a record no scene has joined yet from one whose scene has gone. The scene reference can
  // be null in both, but only the second is renewed.
  bool bound = false;                    // some boat scene's equipment has joined
  platform::Ref<platform::Scene> scene;  // the boat scene this describes
  ItemRef lastTagged;
  int currentlyAnimating = 0;
  std::vector<ItemRef> allTagged;
  std::vector<ItemRef> requiredList;
  std::vector<ItemRef> taggedRequiredList;
};

Equipment NewRecord() {
  Equipment e;
  e.allTagged.reserve(16);
  e.requiredList.reserve(8);
  e.taggedRequiredList.reserve(8);
  return e;
}

Equipment& Record() {
  // Built on first use, so it does not depend on the order in which static objects of different
  // source files are initialised.
  static Equipment e = NewRecord();
  return e;
}

// The record of the boat scene now loaded: once the scene it described has gone, a new visit
// starts from nothing checked, nothing animating and nothing tagged.
Equipment& Live() {
  Equipment& e = Record();
  const platform::Scene* scene = e.scene.get();
  // Both tests are needed: the reference may already be null, or the scene object may still exist
  // after its scene was unloaded.
  if (e.bound && (!scene || !scene->isLoaded())) e = NewRecord();
  return e;
}

// Joins the record of `scene`, starting it when no boat scene is loaded.
Equipment& Join(platform::Scene& scene) {
  Equipment& e = Live();
  if (!e.bound) {
    e.bound = true;
    e.scene = &scene;
  }
  return e;
}

bool Holds(const std::vector<ItemRef>& list, const TaggableEquipmentItem* item) {
  return std::any_of(list.begin(), list.end(), [item](const ItemRef& r) { return r == item; });
}

// A new run starts with no record and no listeners.
[[maybe_unused]] const bool kReset = platform::Engine::AddResetHook([] {
  Record() = NewRecord();
  TaggableEquipmentItem::onAnyTagged.Clear();
  TaggableEquipmentItem::onTaggedAllRequired.Clear();
});

// An animation event's argument is text; the delay is a number of seconds.
[[maybe_unused]] const bool kDelayedText = platform::Handlers::Add(
    "ShowTextAfterDelay", [](platform::Component& c, const std::string& arg) {
      // The handler is added under a name alone, not for a class, so the component's type has to
      // be tested here.
      auto* item = dynamic_cast<TaggableEquipmentItem*>(&c);
      // strtof gives 0 for text that does not start with a number, and the panel then appears
      // without a wait; "1.5" waits 1.5 game seconds.
      if (item) item->StartCoroutine(item->ShowTextAfterDelay(std::strtof(arg.c_str(), nullptr)));
      return item != nullptr;
    });

}  // namespace

TaggableEquipmentItem* TaggableEquipmentItem::LastTagged() {
  return Live().lastTagged.get();
}

int TaggableEquipmentItem::CurrentlyAnimating() {
  return Live().currentlyAnimating;
}

int TaggableEquipmentItem::TotalTaggedCount() {
  return static_cast<int>(Live().allTagged.size());
}

int TaggableEquipmentItem::RequiredCount() {
  return static_cast<int>(Live().requiredList.size());
}

int TaggableEquipmentItem::TaggedRequiredCount() {
  return static_cast<int>(Live().taggedRequiredList.size());
}

void TaggableEquipmentItem::Configure(const platform::Settings& s) {
  TaggableItem::Configure(s);
  // The current value is passed as the default, so an absent key leaves the member as it was.
  isRequiredToProgress = s.Bool("isRequiredToProgress", isRequiredToProgress);
  useAnimationInsteadOfText = s.Bool("useAnimationInsteadOfText", useAnimationInsteadOfText);
  isInteractable = s.Bool("isInteractable", isInteractable);
}

void TaggableEquipmentItem::Awake() {
  interactionCollider = GetComponent<platform::Collider>();
  animator = GetComponent<platform::Animator>();
  observableItem = GetComponent<ObservableItem>();
  if (!animator && (useAnimationInsteadOfText || observableItem))
    platform::Log::Error(gameObject().Path() +
                         " has no Animator to play its use animation; it can never be checked");
  Equipment& e = Join(gameObject().scene());
  // MarkCheckDone compares the size of this list with that of the checked one, so a required item
  // that awakes later raises the number to reach. The flag is read only here for joining, so it
  // must be set before Awake.
  if (isRequiredToProgress) e.requiredList.emplace_back(this);
}

void TaggableEquipmentItem::Update() {
  platform::Collider* collider = interactionCollider.get();
  // isInteractable is a public field that can change without a call, so it is compared at each
  // update and the collider is touched only on a difference.
  if (collider && collider->enabled() != isInteractable) collider->SetEnabled(isInteractable);
}

void TaggableEquipmentItem::TaggedItem() {
  Equipment& e = Live();
  if (!isInteractable || e.currentlyAnimating > 0) return;
  // A cutscene holding the view outlasts its item's use: the rest of the deck waits for it.
  const EquipmentBoatPlayerController* boat = EquipmentBoatPlayerController::Current();
  if (boat && !boat->HasCameraControl()) return;
  taggedLocation = transform().position();
  if (!hasBeenTagged)
    DashboardPoster::ViewedBoatEquipment(LocationText(taggedLocation), displayName);
  const ObservableItem* observable = observableItem.get();
  if (useAnimationInsteadOfText && (!observable || !observable->HasBeenObserved()))
    StartUseAnimation();
  // Only an optional item without a cutscene answers with its own text here. A required item gets
  // its sound in MarkCheckDone, and an observable one leaves the panel to ObservableItem.
  if (!observable && !isRequiredToProgress) {
    PlaySound(false);
    DisplayDefaultInfoPanel();
  }
  hasBeenTagged = true;
  // Must come before the events: ObservableItem answers onTagged by releasing the camera, and its
  // hand-over listener asks LastTagged whether the cutscene is its own.
  e.lastTagged = this;
  // A listener of onAnyTagged may destroy this item; the Ref is then null and the item's own event
  // is not touched.
  const platform::Ref<TaggableEquipmentItem> self(this);
  onAnyTagged.Raise(*this);
  if (self) onTagged.Raise();
}

void TaggableEquipmentItem::StartUseAnimation() {
  platform::Animator* a = animator.get();
  if (!a) return;  // nothing would ever end it, and every later click would be refused
  VRHelper::HideReticle();
  // An item still resting in the checking state from an earlier use has to leave it before the
  // animation can play again.
  if (IsCurrentlyBeingChecked()) a->SetTrigger(RESET_TRIGGER);
  a->SetTrigger(USE_EQUIPMENT_TRIGGER);
  // Lowered again in SettleAfterAnimation: an accepted click takes the count from 0 to 1, and it
  // is back at 0 half a second after EndAnimation.
  ++Live().currentlyAnimating;
}

bool TaggableEquipmentItem::IsCurrentlyBeingChecked() const {
  const platform::Animator* a = animator.get();
  if (!a) return false;
  // Where a running transition is heading counts, not the state it is leaving.
  const platform::AnimatorStateInfo state =
      a->IsInTransition(0) ? a->GetNextAnimatorStateInfo(0) : a->GetCurrentAnimatorStateInfo(0);
  return state.IsName(CHECK_EQUIPMENT_STATE);
}

void TaggableEquipmentItem::EndAnimation() {
  if (EquipmentBoatPlayerController* boat = EquipmentBoatPlayerController::Current())
    if (InfoPanel* panel = boat->TheInfoPanel()) panel->ShowClickToContinue();
  // MarkCheckDone can raise onTaggedAllRequired, and a listener may destroy this item, so the
  // routine starts only if it is still there.
  const platform::Ref<TaggableEquipmentItem> self(this);
  MarkCheckDone();
  if (self) StartCoroutine(SettleAfterAnimation());
}

void TaggableEquipmentItem::MarkCheckDone() {
  Equipment& e = Live();
  if (!Holds(e.allTagged, this)) e.allTagged.emplace_back(this);
  // Only the first check of a required item earns the reward sound and fills the bar; repeats and
  // optional items get the plain sound.
  if (isRequiredToProgress && !Holds(e.taggedRequiredList, this)) {
    PlaySound(true);
    EquipmentBar::Fill(gameObject().name());
    e.taggedRequiredList.emplace_back(this);
    // The item is added before the sizes are compared. With three required items, the third
    // different one makes 3 equal 3 and raises the event; checking it again takes the other
    // branch, so the event is not repeated.
    if (e.taggedRequiredList.size() == e.requiredList.size()) onTaggedAllRequired.Raise();
  } else {
    PlaySound(false);
  }
}

platform::Routine TaggableEquipmentItem::SettleAfterAnimation() {
  co_await platform::WaitForSeconds(ANIMATION_SETTLE_SECONDS);
  // An animation ended that no tag started (a cutscene's own) must not leave the count below 0,
  // where the timed end would wait for it for ever.
  Equipment& e = Live();
  if (e.currentlyAnimating > 0) --e.currentlyAnimating;
}

void TaggableEquipmentItem::PlaySound(bool isReward) const {
  const EquipmentBoatPlayerController* boat = EquipmentBoatPlayerController::Current();
  if (TagRewardSFXPlayer* player = boat ? boat->RewardPlayer() : nullptr) player->Play(isReward);
}

void TaggableEquipmentItem::DisplayDefaultInfoPanel() {
  if (EquipmentBoatPlayerController* boat = EquipmentBoatPlayerController::Current())
    boat->ShowInfoPanel(displayName, displayInformation, true, false);
}

void TaggableEquipmentItem::DisplayCheckingItemPanel() {
  DisplayInfoPanel(CHECKING_TEXT);
}

void TaggableEquipmentItem::DisplayInfoPanel(const std::string& description) {
  // The first flag is false where DisplayDefaultInfoPanel passes true, as this text stands while
  // the item is in use; EndAnimation asks for the click to continue.
  if (EquipmentBoatPlayerController* boat = EquipmentBoatPlayerController::Current())
    boat->ShowInfoPanel(displayName, description, false, false);
}

platform::Routine TaggableEquipmentItem::ShowTextAfterDelay(float initialDelay) {
  if (initialDelay > 0) co_await platform::WaitForSeconds(initialDelay);
  DisplayDefaultInfoPanel();
}

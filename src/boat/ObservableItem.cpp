/*
 * Runs a one-time observation cutscene when the equipment item on the same object is tagged.
 * OnTagged starts Cutscene, which releases the camera; on that hand-over OnCameraControlChanged
 * looks up the hands and subscribes OnControlCamera, which pins them to the observation spot. The
 * hand-over back ends that subscription. Later tags only show a short panel.
 */
#include "boat/ObservableItem.h"

#include "boat/EquipmentBar.h"
#include "boat/EquipmentBoatPlayerController.h"
#include "boat/TaggableEquipmentItem.h"
#include "dive/InfoPanel.h"
#include "dive/TagRewardSFXPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "session/Hands.h"

REEFSCOPE_COMPONENT(ObservableItem);

void ObservableItem::Configure(const platform::Settings& s) {
  observeSpot = s.Object("observeSpot");
}

void ObservableItem::Awake() {
  animator = GetComponent<platform::Animator>();
  equipmentItem = GetComponent<TaggableEquipmentItem>();
  if (TaggableEquipmentItem* item = equipmentItem.get())
    item->onTagged.Subscribe([this] { OnTagged(); }, this);
  else
    platform::Log::Warning(gameObject().Path() +
                           " has an ObservableItem but no TaggableEquipmentItem to observe");
}

void ObservableItem::Start() {
  // The controller is remembered so that OnDestroy unsubscribes from this same one, whatever
  // Current() returns by then.
  boat_ = EquipmentBoatPlayerController::Current();
  if (EquipmentBoatPlayerController* boat = boat_.get())
    boat->onCameraControlChanged.Subscribe(
        [this](EquipmentBoatPlayerController& player) { OnCameraControlChanged(player); }, this);
}

void ObservableItem::OnDestroy() {
  // The subscribed lambdas capture this, so they must be gone before the component is, as the item
  // and the controller may live on.
  if (TaggableEquipmentItem* item = equipmentItem.get()) item->onTagged.UnsubscribeOwner(this);
  if (EquipmentBoatPlayerController* boat = boat_.get()) {
    boat->onCameraControlChanged.UnsubscribeOwner(this);
    boat->onControlCamera.UnsubscribeOwner(this);
  }
}

void ObservableItem::OnTagged() {
  TaggableEquipmentItem* item = equipmentItem.get();
  if (!HasBeenObserved()) {
    StartCoroutine(Cutscene());
    return;
  }
  EquipmentBoatPlayerController* boat = EquipmentBoatPlayerController::Current();
  if (!boat || !item) return;
  if (TagRewardSFXPlayer* sounds = boat->RewardPlayer()) sounds->Play(false);
  boat->ShowInfoPanel(item->DisplayName(), ALREADY_CHECKED_TEXT, true, false);
}

platform::Routine ObservableItem::Cutscene() {
  timeCutsceneStarted = platform::Time::time();
  // Set as the cutscene begins, not when it ends, so a tag before its end cannot start a second
  // one. TaggableEquipmentItem also reads it, before it raises onTagged, so the first tag can
  // still start the use animation there.
  observed_ = true;
  // Held as a Ref because the controller may be destroyed during the wait below; it is tested
  // again before each use.
  const platform::Ref<EquipmentBoatPlayerController> boat(EquipmentBoatPlayerController::Current());
  if (EquipmentBoatPlayerController* b = boat.get()) b->ReleaseCameraControl();
  EquipmentBar::Hide();
  Hands::Show();
  if (platform::Animator* a = animator.get())
    a->SetTrigger(TaggableEquipmentItem::USE_EQUIPMENT_TRIGGER);
  co_await platform::WaitForSeconds(CUTSCENE_SECONDS);
  if (EquipmentBoatPlayerController* b = boat.get()) {
    // An activity that ended meanwhile keeps its end panel.
    InfoPanel* panel = b->TheInfoPanel();
    if (panel && b->gameState != PlayerController::GameState::Complete) panel->HidePanel();
    b->RegainCameraControl();
  }
  EquipmentBar::Show();
  Hands::Hide();
  co_await platform::WaitForSeconds(AFTER_CUTSCENE_SECONDS);
}

void ObservableItem::OnCameraControlChanged(EquipmentBoatPlayerController& player) {
  // Letting go of the hands does not wait for being tagged last: another item tagged while this
  // cutscene ran must not leave them following this spot into the next cutscene.
  if (player.HasCameraControl()) {
    // An id of 0 means not subscribed, so an item that did not follow this cutscene has nothing to
    // undo.
    if (controlSubscription_ != 0) player.onControlCamera.Unsubscribe(controlSubscription_);
    controlSubscription_ = 0;
    return;
  }
  if (!equipmentItem || TaggableEquipmentItem::LastTagged() != equipmentItem.get()) return;
  RecordPositioning(player);
  // A second release without a hand-over back between them would otherwise add a second
  // subscription and overwrite the id needed to remove the first.
  if (controlSubscription_ == 0)
    controlSubscription_ = player.onControlCamera.Subscribe(
        [this](EquipmentBoatPlayerController& p) { OnControlCamera(p); }, this);
}

void ObservableItem::RecordPositioning(EquipmentBoatPlayerController&) {
  const platform::Camera* camera = platform::Camera::main();
  // Without a main camera the reference becomes null, and OnControlCamera then moves nothing.
  hands = camera ? camera->gameObject().FindChild("Hands") : nullptr;
  StartCoroutine(CheckingText());
}

platform::Routine ObservableItem::CheckingText() {
  if (TaggableEquipmentItem* item = equipmentItem.get()) item->DisplayInfoPanel(CHECKING_TEXT);
  co_await platform::WaitForSeconds(CHECKING_TEXT_SECONDS);
}

void ObservableItem::OnControlCamera(EquipmentBoatPlayerController&) {
  platform::SceneObject* h = hands.get();
  const platform::SceneObject* spot = observeSpot.get();
  if (!h || !spot) return;
  // Written again at each onControlCamera, since the hands sit under the camera and would
  // otherwise move with the head.
  h->transform().SetPosition(spot->transform().position());
  h->transform().SetRotation(spot->transform().rotation());
}

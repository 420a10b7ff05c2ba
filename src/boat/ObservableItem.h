#pragma once
// An item of equipment that is examined in a short cutscene rather than on a panel: on its first
// tag the student stops, the diver's hands appear at the item's observation spot and stay there
// however the head moves, the item plays its use animation while the panel says it is being
// checked, and after 7.5 seconds the student has the camera back. A later tag only says the item
// was fine. Only the item tagged last answers the camera hand-over, so two such items in a scene
// never fight over the hands.
//
// Sits on the same object as a TaggableEquipmentItem (which should also have
// "useAnimationInsteadOfText", so that its use animation is counted and the count comes back
// down). Needs a boat controller in the scene and "Hands" under the main camera.
//
// Settings: "observeSpot" (path of the object where the hands hold the item).

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
class SceneObject;
}  // namespace platform
class EquipmentBoatPlayerController;
class TaggableEquipmentItem;

/// @brief The observation cutscene of an item of equipment.
class ObservableItem : public platform::Component {
 public:
  /// @brief Game seconds the cutscene holds the camera.
  static constexpr float CUTSCENE_SECONDS = 7.5f;
  /// @brief Game seconds the cutscene lasts after giving the camera back.
  static constexpr float AFTER_CUTSCENE_SECONDS = 1.5f;
  /// @brief Game seconds the checking text's routine lasts.
  static constexpr float CHECKING_TEXT_SECONDS = 3;
  /// @brief What the panel says during the cutscene.
  static constexpr const char* CHECKING_TEXT = "Checking item before the dive.";
  /// @brief The answer to a tag after the cutscene.
  static constexpr const char* ALREADY_CHECKED_TEXT =
      "You already checked this item, and it was good.";

  platform::Ref<platform::SceneObject> observeSpot;  ///< where the hands hold the item
  float timeCutsceneStarted = 0;                     ///< game time the cutscene began; 0 before

  /// @brief True once the cutscene has begun.
  [[nodiscard]] bool HasBeenObserved() const noexcept { return observed_; }
  /// @brief Finds the hands under the main camera and puts up the checking text.
  void RecordPositioning(EquipmentBoatPlayerController& player);

  void Configure(const platform::Settings& s) override;
  /// @brief Takes the item's animator and equipment item and listens for its tags.
  void Awake() override;
  /// @brief Listens for the boat controller's camera hand-overs.
  void Start() override;
  /// @brief Stops listening.
  void OnDestroy() override;

 private:
  void OnTagged();
  void OnCameraControlChanged(EquipmentBoatPlayerController& player);
  void OnControlCamera(EquipmentBoatPlayerController& player);
  platform::Routine Cutscene();
  platform::Routine CheckingText();

  platform::Ref<platform::Animator> animator;
  platform::Ref<TaggableEquipmentItem> equipmentItem;
  platform::Ref<platform::SceneObject> hands;
  platform::Ref<EquipmentBoatPlayerController> boat_;  // the controller listened to
  uint64_t controlSubscription_ = 0;                   // on the controller's onControlCamera
  bool observed_ = false;
};

#pragma once
// A piece of water-quality equipment on the boat's deck. A click plays the item's use animation
// (whose events put up what it is doing and what it measured) or shows its own text; the first
// accepted click is reported to the teacher dashboard. An item is checked when its use animation
// ends; the activity is done when every required item has been checked. While any item's use
// animation runs, and for half a second after it ends, clicks on equipment are ignored, so only
// one item is used at a time; so are clicks while an observation cutscene holds the view.
//
// The equipment of the boat scene shares one class-wide record: which item was tagged last, how
// many use animations run, which items have been checked. It describes the boat scene now
// loaded; when that scene has gone, the next boat scene starts it afresh.
//
// Its animation graph (an Animator on the same object) offers the trigger "Use Equipment" (plays
// the use animation), the trigger "Reset" (leaves the checking state) and a state named
// "Check Equipment"; the state that plays the use animation carries CheckEquipmentEndState.
//
// Settings: "displayName", "displayInformation", "isRequiredToProgress" (false),
// "useAnimationInsteadOfText" (false), "isInteractable" (true).
//
// Animation events it answers: DisplayDefaultInfoPanel, DisplayCheckingItemPanel,
// DisplayInfoPanel (the text as argument), ShowTextAfterDelay (seconds as argument).

#include <string>

#include "dive/TaggableItem.h"
#include "platform/base/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
class Collider;
}  // namespace platform
class ObservableItem;

/// @brief An item of equipment that can be used and checked.
class TaggableEquipmentItem : public TaggableItem {
 public:
  /// @brief The trigger that plays the use animation.
  static constexpr const char* USE_EQUIPMENT_TRIGGER = "Use Equipment";
  /// @brief The trigger that leaves the checking state.
  static constexpr const char* RESET_TRIGGER = "Reset";
  /// @brief The state an item rests in after being used.
  static constexpr const char* CHECK_EQUIPMENT_STATE = "Check Equipment";
  /// @brief Game seconds after a use animation ends before another click counts.
  static constexpr float ANIMATION_SETTLE_SECONDS = 0.5f;
  /// @brief What the panel says while an item is being checked.
  static constexpr const char* CHECKING_TEXT = "Checking the item before we dive...";

  bool isRequiredToProgress = false;       ///< the activity needs this item checked
  bool useAnimationInsteadOfText = false;  ///< a click plays the use animation
  bool isInteractable = true;              ///< clicks reach the item only while true

  /// @brief Raised for every accepted tag of any item.
  static platform::Event<TaggableEquipmentItem&> onAnyTagged;
  /// @brief Raised when the last required item has been checked.
  static platform::Event<> onTaggedAllRequired;
  /// @brief Raised for every accepted tag of this item.
  platform::Event<> onTagged;

  /// @brief The item whose tag was accepted last, or null (non-owning).
  [[nodiscard]] static TaggableEquipmentItem* LastTagged();
  /// @brief Use animations running, each counted until half a second after it ends.
  [[nodiscard]] static int CurrentlyAnimating();
  /// @brief Items that have been checked, each once.
  [[nodiscard]] static int TotalTaggedCount();
  /// @brief Required items of the scene.
  [[nodiscard]] static int RequiredCount();
  /// @brief Required items that have been checked, each once.
  [[nodiscard]] static int TaggedRequiredCount();

  /// @brief Whether clicks reach the item.
  [[nodiscard]] bool IsInteractable() const noexcept { return isInteractable; }
  /// @brief Whether the item has an observation cutscene.
  [[nodiscard]] bool CanUseCutscene() const noexcept { return static_cast<bool>(observableItem); }

  /// @brief The student clicked the item: use it, report it, tell who listens.
  void TaggedItem() override;
  /// @brief The use animation has ended: the check is done.
  void EndAnimation();

  /// @brief The panel with the item's name and description, to be clicked away.
  void DisplayDefaultInfoPanel();
  /// @brief The panel saying the item is being checked.
  void DisplayCheckingItemPanel();
  /// @brief The panel with the item's name and `description`.
  void DisplayInfoPanel(const std::string& description);
  /// @brief Waits `initialDelay` game seconds (when above 0), then shows the default panel.
  [[nodiscard]] platform::Routine ShowTextAfterDelay(float initialDelay);

  void Configure(const platform::Settings& s) override;
  /// @brief Takes the collider, animator and observable item; joins the required items.
  void Awake() override;
  /// @brief Keeps the collider switched as `isInteractable` says.
  void Update() override;

 private:
  void StartUseAnimation();
  void MarkCheckDone();
  [[nodiscard]] bool IsCurrentlyBeingChecked() const;
  void PlaySound(bool isReward) const;
  platform::Routine SettleAfterAnimation();

  platform::Ref<platform::Collider> interactionCollider;
  platform::Ref<platform::Animator> animator;
  platform::Ref<ObservableItem> observableItem;
};

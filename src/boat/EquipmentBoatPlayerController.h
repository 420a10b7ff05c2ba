#pragma once
// The equipment boat: before the dive the student stands on the research boat's deck, walks
// about by holding the button, clicks each item of water-quality equipment, watches it being
// used and reads what it measured. The activity is done when every required item has been
// checked, or when the time is up (it then waits for the item being used to finish first), or
// when the student quits from the buoy. A nudge towards the turbidity tube comes half a minute
// in if nothing has been checked yet, and a warning with less than 30 seconds left.
//
// An observation cutscene may take the camera: while it holds it the student neither walks nor
// clicks panels away, and the controller calls the cutscene once per frame after every other
// step so that it can keep the hands where it wants them.
//
// A click only closes a panel that was already up when its press began, so the press that tags
// an item does not also close the panel the item has just opened.
//
// Needs a Rigidbody on its own object (the student's body on the deck).
//
// Settings: those of every activity controller.

#include <cstdint>

#include "dive/PlayerController.h"
#include "platform/base/Event.h"
#include "platform/core/Object.h"

namespace platform {
class Rigidbody;
}  // namespace platform

/// @brief The controller of the "Boat" scene.
class EquipmentBoatPlayerController : public PlayerController {
 public:
  /// @brief The nudge when nothing has been checked half a minute in.
  static constexpr const char* TUBE_HINT_TEXT = "Find the turbidity tube and click it.";
  /// @brief Whole seconds into the session at which the nudge comes.
  static constexpr int32_t TUBE_HINT_SECONDS = 30;
  /// @brief The low-time warning's title.
  static constexpr const char* TIME_WARNING_TITLE = "Time Running Out";
  /// @brief The low-time warning's text.
  static constexpr const char* TIME_WARNING_TEXT =
      "You have less than 30 seconds left to collect final data and your teammates will collect "
      "the rest.";
  /// @brief Seconds left below which the warning shows.
  static constexpr float TIME_WARNING_SECONDS = 30.0f;

  float movementFactor = 1;    ///< 1 while the student has the camera, 0 during a cutscene
  float buttonDownFactor = 1;  ///< 1 on a frame the button is down, else 0
  /// @brief Raised each time the camera is released or regained.
  platform::Event<EquipmentBoatPlayerController&> onCameraControlChanged;
  /// @brief Raised once per frame, after every other step, while the camera is released.
  platform::Event<EquipmentBoatPlayerController&> onControlCamera;
  bool timeTriggeredEnd = false;    ///< the time limit ended the session
  bool timeWarningShowed = false;   ///< the "Time Running Out" panel has been shown
  bool timeTubeHintShowed = false;  ///< the turbidity-tube nudge has been shown

  /// @brief The boat controller of the current scene's registry, or null (non-owning).
  [[nodiscard]] static EquipmentBoatPlayerController* Current();

  /// @brief True while the student has the camera.
  [[nodiscard]] bool HasCameraControl() const noexcept { return movementFactor > 0; }
  /// @brief Hands the camera to a cutscene: no walking, no reticle.
  void ReleaseCameraControl();
  /// @brief Gives the camera back to the student.
  void RegainCameraControl();
  /// @brief Every required item has been checked: the session ends, completed.
  void OnTaggedAllRequired();
  /// @brief Shows the information panel for the boat's items (they all go through here).
  void ShowInfoPanel(const std::string& title, const std::string& content, bool showClickToContinue,
                     bool showImage);

  /// @brief Also takes the body and listens for the last required item.
  void Awake() override;
  /// @brief The session clock, the nudge and warning, the timed end, and clicks on panels.
  void Update() override;
  /// @brief Walking: the body's level velocity follows the gaze while the button is held.
  void FixedUpdate() override;
  /// @brief Lets the cutscene holding the camera place things after every other step.
  void LateUpdate() override;
  /// @brief Stops listening for the required items.
  void OnDestroy() override;

 private:
  void RunSession();
  void ReadClick();

  platform::Ref<platform::Rigidbody> rigidbody;
  int64_t pressFrame_ = -1;       // frame on which the current (or last) press began
  int64_t panelShownFrame_ = -1;  // frame on which an item or this controller last showed a panel
};

#pragma once
// The surface buoy that floats above the diver: a status display and a quit-or-resume menu.
// Both dives' buoys share this core; the pause itself (stopping game time, lowering the sound,
// dimming the view) is the controller's business, the buoy only shows its menu and moves.
//
// At creation the buoy takes, among its own descendants first and then in the loaded scenes
// (hidden objects included), the objects named "QuitOrResumeCanvas" (a Canvas),
// "GameTrackingCanvas" (a Canvas), "StatusText" (a Text) and "Buoy Body" (the floating
// model), and closes its menu.
//
// Settings: "targetToFollow" (path of the diver), "targetOffset" ([0, 7.5, 3.825]),
// "yLimit" (15, the sea surface), "floatStrength" (0.5), "floatSpeed" (2.5),
// "roatateStrength" (0.25), "roatateSpeed" (2).

#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Canvas;
class SceneObject;
class Text;
}  // namespace platform

/// @brief The core both buoys share: following, bobbing, the menu and the status text.
class BuoyBase : public platform::Component {
 public:
  platform::Ref<platform::Canvas> quitOrResumeCanvas;   ///< the quit-or-resume menu
  platform::Ref<platform::Canvas> gameTrackingCanvas;   ///< the status display's canvas
  platform::Ref<platform::Text> statusText;             ///< the status display
  platform::Ref<platform::SceneObject> body;            ///< the floating model
  platform::Ref<platform::SceneObject> targetToFollow;  ///< the diver the buoy stays above
  platform::Vector3 targetOffset{0, 7.5f, 3.825f};      ///< offset from the diver
  float yLimit = 15;                                    ///< highest height: the sea surface
  float floatStrength = 0.5f;                           ///< bobbing amplitude
  float floatSpeed = 2.5f;                              ///< bobbing speed, radians per second
  float roatateStrength = 0.25f;                        ///< rocking, degrees per frame at the peak
  float roatateSpeed = 2;                               ///< rocking speed, radians per second

  /// @brief Opens the quit-or-resume menu (also when its object was authored hidden).
  void ShowQuitOrResume();
  /// @brief Closes the quit-or-resume menu.
  void CloseQuitOrResume();
  /// @brief True while the quit-or-resume menu is open.
  [[nodiscard]] bool IsQuitOrResumeVisible() const;
  /// @brief The buoy itself stops hearing the pointer.
  void DisableEvents();
  /// @brief The buoy itself hears the pointer again.
  void EnableEvents();
  /// @brief Sets the status display.
  void SetText(const std::string& value);
  /// @brief The status display's text (empty without one).
  [[nodiscard]] std::string StatusText() const;

  void Configure(const platform::Settings& s) override;
  /// @brief Takes the buoy's parts and closes the menu.
  void Awake() override;
  /// @brief Follows the diver and bobs, only while game time runs.
  void Update() override;
};

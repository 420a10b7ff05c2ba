#pragma once
// The panel floating in view that carries a scene's instructions, warnings, observations and
// results. While it is up it takes over from the gaze reticle: showing it hides the reticle and
// hiding it brings the reticle back. Controllers find it on the scene object named "InfoPanel".
//
// Settings (paths of scene objects): "infoPanel" (the panel shown or hidden as a whole; this
// object when absent), "titleText", "contentText", "continueText" (each with a Text), "image"
// (with an Image). The hint and the picture are shown or hidden by switching their objects.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
class SceneObject;
class Text;
}  // namespace platform

/// @brief A title, a body text, a click-to-continue hint and an optional picture.
class InfoPanel : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> infoPanel;  ///< the panel as a whole (non-owning)
  platform::Ref<platform::Text> titleText;         ///< title line
  platform::Ref<platform::Text> contentText;       ///< body text
  platform::Ref<platform::Text> continueText;      ///< the click-to-continue hint
  platform::Ref<platform::Image> image;            ///< an optional picture

  /// @brief True while the panel is shown, its parents included.
  [[nodiscard]] bool IsVisible() const;
  /// @brief True while the click-to-continue hint is switched on.
  [[nodiscard]] bool IsClickToContinueVisible() const;

  /// @brief Shows the panel with these texts, hides the reticle, and shows or hides the hint
  /// and the picture as asked. Showing it again replaces the texts.
  void DisplayPanel(const std::string& title, const std::string& content, bool showClickToContinue,
                    bool showImage);
  /// @brief Hides the panel and shows the reticle again (also when it was already hidden).
  void HidePanel();

  /// @brief Switches the click-to-continue hint on.
  void ShowClickToContinue();
  /// @brief Switches the click-to-continue hint off.
  void HideClickToContinue();
  /// @brief Switches the picture on.
  void ShowImage();
  /// @brief Switches the picture off.
  void HideImage();

  /// @brief Reads the panel's references.
  void Configure(const platform::Settings& s) override;
};

#pragma once
// The tag-and-learn dive's card panel: an organism's name and card beside the four-level food
// pyramid, with the organism's own level picked out (level 0 shows the whole pyramid, as the
// start and end panels do). Like the information panel it hides the gaze reticle while shown.
// Controllers find it on the scene object named "FoodPyramidPanel".
//
// Settings (paths of scene objects): "foodPyramidPanel" (the panel; this object when absent),
// "titleText", "contentText", "continueText" (each with a Text), "level1Image" to
// "level4Image" (each with an Image, producers first). The level pictures are switched on and
// off themselves; their objects stay shown.

#include <array>
#include <string>

#include "dive/FoodPyramid.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
class SceneObject;
class Text;
}  // namespace platform

/// @brief An organism card with the food pyramid beside it.
class FoodPyramidPanel : public platform::Component {
 public:
  platform::Ref<platform::SceneObject> foodPyramidPanel;  ///< the panel (non-owning)
  platform::Ref<platform::Text> titleText;                ///< title line
  platform::Ref<platform::Text> contentText;              ///< the card text
  platform::Ref<platform::Text> continueText;             ///< the click-to-continue hint
  platform::Ref<platform::Image> level1Image;             ///< producers
  platform::Ref<platform::Image> level2Image;             ///< primary consumers
  platform::Ref<platform::Image> level3Image;             ///< secondary consumers
  platform::Ref<platform::Image> level4Image;             ///< tertiary consumers

  /// @brief True while the panel is shown, its parents included.
  [[nodiscard]] bool IsVisible() const;
  /// @brief True while the click-to-continue hint is switched on.
  [[nodiscard]] bool IsClickToContinueVisible() const;

  /// @brief Hides the reticle, shows the panel with these texts, draws only pyramid level
  /// `level` (1 to 4; 0 draws all four, any other number none) and shows or hides the hint.
  void DisplayPanel(const std::string& title, const std::string& content, int level,
                    bool showClickToContinue);
  /// @brief `DisplayPanel` with an organism's own level picked out.
  void DisplayPanel(const std::string& title, const std::string& content,
                    FoodPyramid::ConsumerLevel level, bool showClickToContinue) {
    DisplayPanel(title, content, static_cast<int>(level), showClickToContinue);
  }
  /// @brief Shows the reticle again (also when the panel was already hidden) and hides the panel.
  void HidePanel();

  /// @brief Switches the click-to-continue hint on.
  void ShowClickToContinue();
  /// @brief Switches the click-to-continue hint off.
  void HideClickToContinue();

  /// @brief Reads the panel's references.
  void Configure(const platform::Settings& s) override;

 private:
  [[nodiscard]] std::array<platform::Image*, 4> LevelImages() const;
};

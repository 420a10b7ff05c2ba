#pragma once
// The scene's point-popup service: one per scene that shows popups. It copies the scene's
// popup template for every points award and starts the copy at the creature. A second service
// in a still-loaded scene removes its own object at once; one left from an unloaded scene does
// not count. It also keeps the scene's "Screen Canvas" for whoever draws over the view.
//
// Settings: "pointPopupPrefab" (path of the popup template, an object with a PointPopup).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class RectTransform;
class SceneObject;
}  // namespace platform
class PointPopup;

/// @brief Creates point popups.
class UIManager : public platform::Component {
 public:
  /// @brief The service of the current scene (reads as missing once its scene is gone).
  static platform::Ref<UIManager> instance;

  platform::Ref<PointPopup> pointPopupPrefab;           ///< the template every popup copies
  platform::Ref<platform::RectTransform> screenCanvas;  ///< the "Screen Canvas" rectangle

  /// @brief The service of a still-loaded scene, or null (non-owning).
  [[nodiscard]] static UIManager* Instance();
  /// @brief The current service's screen canvas, or null (non-owning).
  [[nodiscard]] static platform::RectTransform* ScreenCanvas();
  /// @brief Copies the popup template and starts it for `amount` points at `popupTarget`. The
  /// three kinds are accepted for the callers' convenience and not used: the popup reads them
  /// from the creature. The new popup (non-owning; it destroys itself), or null when the scene
  /// has no service or template, or there is no target.
  static PointPopup* ShowPointPopup(int amount, platform::SceneObject* popupTarget, bool isAnimalia,
                                    bool isVertibrate, bool isVenomous);

  void Configure(const platform::Settings& s) override;
  /// @brief Becomes the scene's service, or removes a duplicate's object.
  void Awake() override;
};

#pragma once
// The label that rises from a tagged creature: its name, its category pictures and the points
// won ("+" and the number, or "no points"), turning to face the camera as it rises and fading
// away before it is destroyed. Every popup is a copy of the scene's popup template, made by
// `UIManager::ShowPointPopup`; the template itself only waits to be copied.
//
// Settings: "plantSprite", "venomousSprite", "vertebrateSprite", "invertebrateSprite" (sprite
// names), "organismNameText" and "numberText" (objects with a Text), "scoreImage" and
// "additionalScoreImage" (objects with an Image), "moveSpeed" (2), "showDuration" (1.5),
// "additionalFadeOutTime" (1). Give the popup's own parts as paths relative to the popup
// ("./Name"), so that each copy uses its own parts and not the template's. The popup's
// opacity is the CanvasGroup on its own object.

#include <string>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace platform
class TaggableOrganism;

/// @brief A rising, fading label of the points a creature gave.
class PointPopup : public platform::Component {
 public:
  /// @brief The rich text shown for a creature that gave nothing.
  static constexpr const char* NO_POINTS_TEXT = "<size=\"18\">no points</size>";

  std::string plantSprite;                              ///< category picture of plants and algae
  std::string venomousSprite;                           ///< category picture of venomous animals
  std::string vertebrateSprite;                         ///< category picture of vertebrates
  std::string invertebrateSprite;                       ///< category picture of invertebrates
  platform::Ref<platform::Text> organismNameText;       ///< the creature's name
  platform::Ref<platform::Image> scoreImage;            ///< first category picture
  platform::Ref<platform::Image> additionalScoreImage;  ///< second category picture
  platform::Ref<platform::Text> numberText;             ///< the points text

  /// @brief Rising speed, world units per second.
  [[nodiscard]] float MoveSpeed() const noexcept { return moveSpeed; }
  /// @brief Sets the rising speed; negative values become 0.
  void SetMoveSpeed(float value) noexcept;
  /// @brief Seconds at full opacity.
  [[nodiscard]] float ShowDuration() const noexcept { return showDuration; }
  /// @brief Sets the seconds at full opacity; negative values become 0.
  void SetShowDuration(float value) noexcept;
  /// @brief Seconds of fading after the full-opacity time.
  [[nodiscard]] float AdditionalFadeOutTime() const noexcept { return additionalFadeOutTime; }
  /// @brief Sets the fading time; negative values become 0.
  void SetAdditionalFadeOutTime(float value) noexcept;

  /// @brief The points shown.
  [[nodiscard]] int Points() const noexcept { return points; }
  /// @brief Sets the points (negative values become 0) and writes "+" and the number.
  void SetPoints(int value);
  /// @brief The creature the popup belongs to, or null (non-owning).
  [[nodiscard]] platform::SceneObject* Target() const noexcept { return target.get(); }
  /// @brief Takes the creature's name and category pictures and moves the popup onto it.
  /// Null empties the name.
  void SetTarget(platform::SceneObject* value);
  /// @brief The popup's layout rectangle, taken at creation, or null (non-owning).
  [[nodiscard]] platform::RectTransform* RectTransform() const noexcept {
    return rectTransform.get();
  }
  /// @brief Where the creature was when the popup began rising.
  [[nodiscard]] platform::Vector3 StartPosition() const noexcept { return startPosition; }

  /// @brief Starts a popup for `amount` points at `popupTarget`: it rises and fades, then is
  /// destroyed. Without a target it only warns. False when it did not start.
  bool Begin(int amount, platform::SceneObject* popupTarget);
  /// @brief Shows the popup at once, fully opaque.
  void ShowImmediate();
  /// @brief Hides the popup at once.
  void HideImmediate();

  void Configure(const platform::Settings& s) override;
  /// @brief Takes the popup's layout rectangle and opacity group.
  void Awake() override;

 private:
  void ShowCategory(const TaggableOrganism& organism);
  platform::Routine Rise();
  platform::Routine FadeAway();

  float moveSpeed = 2;
  float showDuration = 1.5f;
  float additionalFadeOutTime = 1;
  platform::Ref<platform::RectTransform> rectTransform;
  platform::Ref<platform::CanvasGroup> canvasGroup;
  int points = 0;
  platform::Ref<platform::SceneObject> target;
  platform::Vector3 startPosition;
};

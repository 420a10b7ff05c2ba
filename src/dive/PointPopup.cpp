/*
 * Runs one score label from its start to its own destruction. Begin writes the points, then takes
 * the name and category from the target and places the label on it, shows the label and starts two
 * routines side by side: Rise moves it and finally destroys the object, while FadeAway lowers the
 * opacity. Both take their timing from the same two durations, so the fade ends at about the time
 * the rise does. The points must be set before the target, because the choice of pictures depends
 * on them.
 */
#include "dive/PointPopup.h"

#include <algorithm>
#include <string>

#include "dive/TaggableItem.h"
#include "dive/TaggableOrganism.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

REEFSCOPE_COMPONENT(PointPopup);
REEFSCOPE_HANDLER(PointPopup, ShowImmediate);
REEFSCOPE_HANDLER(PointPopup, HideImmediate);

namespace {

// The popup stays this long after it has faded out, so it is gone from view before it goes.
constexpr float kLingerSeconds = 0.5f;

void ShowPicture(const platform::Ref<platform::Image>& image, const std::string& sprite) {
  if (platform::Image* picture = image.get()) {
    picture->sprite = sprite;
    picture->SetEnabled(true);
  }
}

void HidePicture(const platform::Ref<platform::Image>& image) {
  if (platform::Image* picture = image.get()) picture->SetEnabled(false);
}

}  // namespace

void PointPopup::Configure(const platform::Settings& s) {
  plantSprite = s.String("plantSprite", plantSprite);
  venomousSprite = s.String("venomousSprite", venomousSprite);
  vertebrateSprite = s.String("vertebrateSprite", vertebrateSprite);
  invertebrateSprite = s.String("invertebrateSprite", invertebrateSprite);
  organismNameText = s.Get<platform::Text>("organismNameText");
  scoreImage = s.Get<platform::Image>("scoreImage");
  additionalScoreImage = s.Get<platform::Image>("additionalScoreImage");
  numberText = s.Get<platform::Text>("numberText");
  // The three numbers go through their setters, so a negative value from a scene becomes 0 here as
  // well.
  SetMoveSpeed(s.Float("moveSpeed", moveSpeed));
  SetShowDuration(s.Float("showDuration", showDuration));
  SetAdditionalFadeOutTime(s.Float("additionalFadeOutTime", additionalFadeOutTime));
}

void PointPopup::Awake() {
  rectTransform = GetComponent<platform::RectTransform>();
  canvasGroup = GetComponent<platform::CanvasGroup>();
}

void PointPopup::SetMoveSpeed(float value) noexcept {
  moveSpeed = std::max(0.0f, value);
}
void PointPopup::SetShowDuration(float value) noexcept {
  showDuration = std::max(0.0f, value);
}
void PointPopup::SetAdditionalFadeOutTime(float value) noexcept {
  additionalFadeOutTime = std::max(0.0f, value);
}

// Writes "+0" for zero points; ShowCategory replaces that text when the target is an organism.
void PointPopup::SetPoints(int value) {
  points = std::max(0, value);
  if (platform::Text* number = numberText.get()) number->text = "+" + std::to_string(points);
}

void PointPopup::SetTarget(platform::SceneObject* value) {
  target = value;
  platform::Text* name = organismNameText.get();
  if (!value) {
    if (name) name->text.clear();
    return;
  }
  const auto* item = value->GetComponent<TaggableItem>();
  if (name) name->text = item ? item->DisplayName() : value->name();
  // A null item casts to null, so it needs no check of its own. For equipment or a plain object
  // the pictures stay as they were, and zero points still read "+0".
  if (const auto* organism = dynamic_cast<const TaggableOrganism*>(item)) ShowCategory(*organism);
  // Copied once: the popup does not follow a creature that moves on.
  transform().SetPosition(value->transform().position());
}

void PointPopup::ShowCategory(const TaggableOrganism& organism) {
  if (points == 0) {
    HidePicture(scoreImage);
    HidePicture(additionalScoreImage);
    if (platform::Text* number = numberText.get()) number->text = NO_POINTS_TEXT;
    return;
  }
  // A venomous animal shows the venomous picture beside the invertebrate one, even when it has
  // a backbone (the stonefish), since the venom is what the diver must know about.
  if (!organism.IsAnimalia()) {
    ShowPicture(scoreImage, plantSprite);
    HidePicture(additionalScoreImage);
  } else if (organism.IsVenomous()) {
    ShowPicture(scoreImage, invertebrateSprite);
    ShowPicture(additionalScoreImage, venomousSprite);
  } else if (organism.IsVertebrate()) {
    ShowPicture(scoreImage, vertebrateSprite);
    HidePicture(additionalScoreImage);
  } else {
    ShowPicture(scoreImage, invertebrateSprite);
    HidePicture(additionalScoreImage);
  }
}

// The null check comes before any change, so a false return leaves the popup as it was and starts
// no routine that would destroy it.
bool PointPopup::Begin(int amount, platform::SceneObject* popupTarget) {
  if (!popupTarget) {
    platform::Log::Warning(
        "You must provide a valid non-null target Transform for the PointPopup to be able to "
        "work properly.");
    return false;
  }
  SetPoints(amount);
  SetTarget(popupTarget);
  // A copy of a hidden template is hidden too, and a hidden popup cannot run its routines.
  ShowImmediate();
  // Begun again: the new rise replaces the old one.
  StopAllCoroutines();
  StartCoroutine(Rise());
  StartCoroutine(FadeAway());
  return true;
}

void PointPopup::ShowImmediate() {
  gameObject().SetActive(true);
  if (platform::CanvasGroup* group = canvasGroup.get()) group->alpha = 1;
}

void PointPopup::HideImmediate() {
  gameObject().SetActive(false);
}

platform::Routine PointPopup::Rise() {
  ShowImmediate();
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  // Begin has already moved the popup onto its target. Each step below is measured from this point
  // and not from the previous position.
  startPosition = transform().position();
  // With 1.5 s shown, 1 s of fading and a speed of 2, the label climbs 5 units in 2.5 s.
  const float duration = showDuration + additionalFadeOutTime;
  float elapsed = 0;
  while (elapsed < duration) {
    // The reference is read again each frame, since the camera may go away while the popup is
    // still rising. Copying its rotation keeps the label parallel to the view.
    if (const platform::Camera* view = camera.get())
      transform().SetRotation(view->transform().rotation());
    // The last frame's step is cut short, so the rise is the same at any frame rate.
    elapsed = std::min(duration, elapsed + platform::Time::deltaTime());
    transform().SetPosition(startPosition + platform::Vector3::up() * (moveSpeed * elapsed));
    co_await platform::NextFrame();
  }
  co_await platform::NextFrame();
  co_await platform::WaitForSeconds(kLingerSeconds);
  // No other step here destroys the popup, so stopping this routine early leaves the object in the
  // scene.
  platform::SceneObject::Destroy(gameObject());
}

platform::Routine PointPopup::FadeAway() {
  co_await platform::WaitForSeconds(showDuration);
  float t = 0;
  while (t < additionalFadeOutTime) {
    // Opacity falls in a straight line: with a fade of 1 s, t = 0.25 gives 0.75. A fade time of 0
    // skips the loop, so nothing is divided by zero.
    if (platform::CanvasGroup* group = canvasGroup.get())
      group->alpha = 1 - t / additionalFadeOutTime;
    co_await platform::NextFrame();
    t += platform::Time::deltaTime();
  }
  // The loop ends before writing a value for the last t, so full transparency is set here, also
  // when the fade time is 0.
  if (platform::CanvasGroup* group = canvasGroup.get()) group->alpha = 0;
}

/*
 * Keeps a buoy beside the target it follows while its model bobs and rocks, and carries a
 * quit-or-resume menu and a status text. Configure takes the scene's values, Awake finds the
 * buoy's own parts and hides the menu, and Update does the moving. The parts are checked for null
 * at each use, so a missing one disables just its own feature.
 */
#include "dive/BuoyBase.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Text.h"
#include "session/OwnParts.h"

REEFSCOPE_HANDLER(BuoyBase, ShowQuitOrResume);
REEFSCOPE_HANDLER(BuoyBase, CloseQuitOrResume);
REEFSCOPE_HANDLER(BuoyBase, DisableEvents);
REEFSCOPE_HANDLER(BuoyBase, EnableEvents);

namespace {

// What the warnings call this when one of its parts is missing.
constexpr const char* kOwnerKind = "buoy";

}  // namespace

void BuoyBase::Configure(const platform::Settings& s) {
  // Without the key the present target stays, just as the reads below fall back to the current
  // values.
  if (s.Has("targetToFollow")) targetToFollow = s.Object("targetToFollow");
  targetOffset = s.Vec3("targetOffset", targetOffset);
  yLimit = s.Float("yLimit", yLimit);
  floatStrength = s.Float("floatStrength", floatStrength);
  floatSpeed = s.Float("floatSpeed", floatSpeed);
  roatateStrength = s.Float("roatateStrength", roatateStrength);
  roatateSpeed = s.Float("roatateSpeed", roatateSpeed);
}

void BuoyBase::Awake() {
  quitOrResumeCanvas =
      OwnPartWith<platform::Canvas>(gameObject(), "QuitOrResumeCanvas", kOwnerKind);
  gameTrackingCanvas =
      OwnPartWith<platform::Canvas>(gameObject(), "GameTrackingCanvas", kOwnerKind);
  statusText = OwnPartWith<platform::Text>(gameObject(), "StatusText", kOwnerKind);
  body = FindOwnPart(gameObject(), "Buoy Body", kOwnerKind);
  // Must follow the lookup of quitOrResumeCanvas, or the menu would stay as the scene left it.
  CloseQuitOrResume();
}

void BuoyBase::Update() {
  // The pause menu stops game time; the buoy then holds still where it is.
  if (platform::Time::timeScale() <= 0) return;
  if (const platform::SceneObject* diver = targetToFollow.get()) {
    platform::Vector3 at = diver->transform().position() + targetOffset;
    // Caps the height alone: with a yLimit of 2, a target at 1.5 plus an offset of 1 gives 2.5,
    // cut to 2, so the buoy stops rising while still following sideways.
    at.y = std::min(at.y, yLimit);
    transform().SetPosition(at);
  }
  if (platform::SceneObject* model = body.get()) {
    const float now = platform::Time::time();
    const float bob = std::sin(now * floatSpeed) * floatStrength;
    // Measured from the buoy's position, already updated above, and not from the model's own, so
    // the bob stays within floatStrength either way and does not build up.
    model->transform().SetPosition(transform().position() + platform::Vector3::up() * bob);
    // Turned a little more every frame, so the swell rocks the model to and fro.
    const float rock = std::sin(now * roatateSpeed) * roatateStrength;
    // The y axis gets half the turn of the others: a rock of 2 turns the model by (2, 1, 2).
    model->transform().Rotate(platform::Vector3(1, 0.5f, 1) * rock);
  }
}

void BuoyBase::ShowQuitOrResume() {
  platform::Canvas* menu = quitOrResumeCanvas.get();
  if (!menu) return;
  // An enabled canvas on an inactive object would still not show, so both are switched on. Closing
  // disables just the canvas and leaves the object active.
  menu->gameObject().SetActive(true);
  menu->SetEnabled(true);
}

void BuoyBase::CloseQuitOrResume() {
  if (platform::Canvas* menu = quitOrResumeCanvas.get()) menu->SetEnabled(false);
}

bool BuoyBase::IsQuitOrResumeVisible() const {
  const platform::Canvas* menu = quitOrResumeCanvas.get();
  return menu && menu->isActiveAndEnabled();
}

// Looked up at each call, not kept from Awake; a buoy without a trigger ignores the request.
void BuoyBase::DisableEvents() {
  if (auto* trigger = GetComponent<platform::EventTrigger>()) trigger->SetEnabled(false);
}

void BuoyBase::EnableEvents() {
  if (auto* trigger = GetComponent<platform::EventTrigger>()) trigger->SetEnabled(true);
}

void BuoyBase::SetText(const std::string& value) {
  if (platform::Text* status = statusText.get()) status->text = value;
}

// An empty result means either an empty text or no text part.
std::string BuoyBase::StatusText() const {
  const platform::Text* status = statusText.get();
  return status ? status->text : std::string();
}

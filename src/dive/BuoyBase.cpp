#include "dive/BuoyBase.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Text.h"

REEFSCOPE_HANDLER(BuoyBase, ShowQuitOrResume);
REEFSCOPE_HANDLER(BuoyBase, CloseQuitOrResume);
REEFSCOPE_HANDLER(BuoyBase, DisableEvents);
REEFSCOPE_HANDLER(BuoyBase, EnableEvents);

namespace {

platform::SceneObject* FindBelow(const platform::SceneObject& obj, const std::string& name) {
  for (const auto& child : obj.children()) {
    if (child->name() == name) return child.get();
    if (platform::SceneObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// The buoy's own parts come first, so that a second buoy in the scene never takes them.
platform::SceneObject* FindPart(const platform::SceneObject& buoy, const std::string& name) {
  platform::SceneObject* part = FindBelow(buoy, name);
  if (!part) part = platform::SceneObject::FindIncludingInactive(name);
  if (!part)
    platform::Log::Warning("The buoy '" + buoy.Path() + "' found no object named '" + name + "'");
  return part;
}

template <class T>
T* PartWith(const platform::SceneObject& buoy, const std::string& name) {
  platform::SceneObject* part = FindPart(buoy, name);
  return part ? part->GetComponent<T>() : nullptr;
}

}  // namespace

void BuoyBase::Configure(const platform::Settings& s) {
  if (s.Has("targetToFollow")) targetToFollow = s.Object("targetToFollow");
  targetOffset = s.Vec3("targetOffset", targetOffset);
  yLimit = s.Float("yLimit", yLimit);
  floatStrength = s.Float("floatStrength", floatStrength);
  floatSpeed = s.Float("floatSpeed", floatSpeed);
  roatateStrength = s.Float("roatateStrength", roatateStrength);
  roatateSpeed = s.Float("roatateSpeed", roatateSpeed);
}

void BuoyBase::Awake() {
  quitOrResumeCanvas = PartWith<platform::Canvas>(gameObject(), "QuitOrResumeCanvas");
  gameTrackingCanvas = PartWith<platform::Canvas>(gameObject(), "GameTrackingCanvas");
  statusText = PartWith<platform::Text>(gameObject(), "StatusText");
  body = FindPart(gameObject(), "Buoy Body");
  CloseQuitOrResume();
}

void BuoyBase::Update() {
  // The pause menu stops game time; the buoy then holds still where it is.
  if (platform::Time::timeScale() <= 0) return;
  if (const platform::SceneObject* diver = targetToFollow.get()) {
    platform::Vector3 at = diver->transform().position() + targetOffset;
    at.y = std::min(at.y, yLimit);
    transform().SetPosition(at);
  }
  if (platform::SceneObject* model = body.get()) {
    const float now = platform::Time::time();
    const float bob = std::sin(now * floatSpeed) * floatStrength;
    model->transform().SetPosition(transform().position() + platform::Vector3::up() * bob);
    // Turned a little more every frame, so the swell rocks the model to and fro.
    const float rock = std::sin(now * roatateSpeed) * roatateStrength;
    model->transform().Rotate(platform::Vector3(1, 0.5f, 1) * rock);
  }
}

void BuoyBase::ShowQuitOrResume() {
  platform::Canvas* menu = quitOrResumeCanvas.get();
  if (!menu) return;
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

void BuoyBase::DisableEvents() {
  if (auto* trigger = GetComponent<platform::EventTrigger>()) trigger->SetEnabled(false);
}

void BuoyBase::EnableEvents() {
  if (auto* trigger = GetComponent<platform::EventTrigger>()) trigger->SetEnabled(true);
}

void BuoyBase::SetText(const std::string& value) {
  if (platform::Text* status = statusText.get()) status->text = value;
}

std::string BuoyBase::StatusText() const {
  const platform::Text* status = statusText.get();
  return status ? status->text : std::string();
}

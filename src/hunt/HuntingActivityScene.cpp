/*
 * Sets the scene's reflection intensity from how far the player has moved along z between two
 * marker objects. Each Update finds the player if needed, asks IntensityAt for the value at that
 * depth, and writes it to the render settings when it differs enough.
 */
#include "hunt/HuntingActivityScene.h"

#include <cmath>

#include "dive/GameManager.h"
#include "hunt/Player.h"
#include "platform/base/Math.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSettings.h"

REEFSCOPE_COMPONENT_AS(HuntingActivity::HuntingActivityScene,
                       "HuntingActivity.HuntingActivityScene");

namespace HuntingActivity {

void HuntingActivityScene::Configure(const platform::Settings& s) {
  if (s.Has("player")) player = s.Get<Player>("player");
  lightTransitionStart = s.Object("lightTransitionStart");
  lightTransitionEnd = s.Object("lightTransitionEnd");
  lightIntensityMin = s.Float("lightIntensityMin", lightIntensityMin);
  lightIntensityMax = s.Float("lightIntensityMax", lightIntensityMax);
}

float HuntingActivityScene::IntensityAt(float z) const {
  const platform::SceneObject* start = lightTransitionStart.get();
  const platform::SceneObject* end = lightTransitionEnd.get();
  // Without both markers there is no transition, and the maximum applies everywhere.
  if (!start || !end) return lightIntensityMax;
  const float from = start->transform().position().z;
  const float to = end->transform().position().z;
  // A transition of no length is a step there; dividing by its length would give no number.
  const float t =
      from == to ? (z < from ? 0.0f : 1.0f) : platform::Mathf::Clamp01((z - from) / (to - from));
  // With max 1, min 0.2 and markers at z 0 and 40, z 10 gives t 0.25 and intensity 0.8. Markers in
  // descending z work too, since both differences change sign.
  return lightIntensityMax + (lightIntensityMin - lightIntensityMax) * t;
}

void HuntingActivityScene::Update() {
  // The lookup repeats each frame until a player is found.
  if (!player) player = GameManager::HuntPlayerController();
  const Player* student = player.get();
  if (!student) return;
  const float intensity = IntensityAt(student->transform().position().z);
  if (std::fabs(intensity - platform::RenderSettings::reflectionIntensity) > INTENSITY_TOLERANCE)
    platform::RenderSettings::reflectionIntensity = intensity;
}

}  // namespace HuntingActivity

/*
 * Holds the VR state shared by the scenes and the operations on it: swapping the VR device in and
 * out, turning the camera by the gyroscope, dragging a panel after the view, and drawing or hiding
 * the gaze reticle. The gyroscope and the reticle are acquired on the first call that needs them
 * and kept in static members. Both switch routines do their work on either side of a frame's wait,
 * so they take effect only when run to the end. IsGoogleCardboard answers false until
 * AdjustCameraIfOculusGo has looked at the loaded device.
 */
#include "session/VRHelper.h"

#include <algorithm>
#include <string>

#include "platform/base/AsciiCase.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/PointerReticle.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Prefs.h"
#include "platform/xr/XR.h"

using platform::Vector3;

namespace {

// The name the scenes give the phone viewer's gaze reticle.
constexpr const char* kReticleObjectName = "ReticlePointer";

// Engine angles run 0..360; the limits are about the view straight ahead, so use -180..180.
float Signed(float degrees) {
  // 350 becomes -10, so a view slightly above or left of zero compares as a small angle; 180
  // itself stays 180.
  return degrees > 180 ? degrees - 360 : degrees;
}

// The shortest way round from one heading to another, so that facing back across 180 degrees
// does not throw the panel to the other edge of the view.
float Shortest(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  return degrees;
}

// Moves the panel only by the excess over a limit, leaving it exactly on that limit, and not at
// all inside the range. With limits of -30 and 30, a panel at 0 and a view at 50 differ by 50, so
// the panel goes to 20. Needs lo <= hi.
float Follow(float panel, float difference, float lo, float hi) {
  if (difference > hi) return panel + (difference - hi);
  if (difference < lo) return panel + (difference - lo);
  return panel;
}

// Exists for its initializer, which registers the reset hook during static initialization; the
// value is not read.
[[maybe_unused]] const bool kReset = platform::Engine::AddResetHook([] { VRHelper::Reset(); });

}  // namespace

// Records that the gyroscope was asked for, not that one was found.
bool VRHelper::initialized = false;
bool VRHelper::gyro = false;
platform::Ref<platform::PointerReticle> VRHelper::reticle;
platform::Ref<platform::MeshRenderer> VRHelper::reticleRenderer;
bool VRHelper::isGoogleCardboard = false;

void VRHelper::Reset() {
  initialized = false;
  gyro = false;
  reticle.reset();
  reticleRenderer.reset();
  isGoogleCardboard = false;
}

bool VRHelper::IsGyroscopeEnabled() {
  // The flag is set before the support test, so a device without a gyroscope is asked once and not
  // again until Reset.
  if (!initialized) {
    initialized = true;
    if (platform::Gyroscope::supported()) {
      gyro = true;
      platform::Gyroscope::SetEnabled(true);
    }
  }
  return gyro && platform::Gyroscope::enabled();
}

void VRHelper::LockToView(platform::SceneObject* menuOptions, float xLimit, float yLimit) {
  LockToView(menuOptions, -xLimit, xLimit, -yLimit, yLimit);
}

void VRHelper::LockToView(platform::SceneObject* menuOptions, float xMin, float xMax, float yMin,
                          float yMax) {
  platform::Camera* camera = platform::Camera::main();
  if (!menuOptions || !camera) return;
  const Vector3 view = camera->transform().eulerAngles();
  const Vector3 panel = menuOptions->transform().eulerAngles();
  const float viewPitch = Signed(view.x), viewYaw = Signed(view.y);
  const float panelPitch = Signed(panel.x), panelYaw = Signed(panel.y);
  const float pitch = Follow(panelPitch, Shortest(viewPitch - panelPitch), xMin, xMax);
  // With yaw limits of ±30, a panel at 170 and a view at -150 differ by -320, which Shortest turns
  // into 40; the panel moves 10 degrees on to 180 instead of swinging back.
  const float yaw = Follow(panelYaw, Shortest(viewYaw - panelYaw), yMin, yMax);
  menuOptions->transform().SetEulerAngles({pitch, yaw, panel.z});
}

platform::Routine VRHelper::SwitchToVR() {
  platform::XRSettings::LoadDeviceByName(CARDBOARD_DEVICE);
  // The runtime loads the device at the start of the next frame.
  co_await platform::NextFrame{};
  // Must follow the wait, as the device is not there before it. The preference comes last, so a
  // routine stopped while waiting leaves the stored value alone.
  platform::XRSettings::SetEnabled(true);
  platform::Prefs::SetInt(PLAYERPREF_VR_ENABLED, 1);
}

platform::Routine VRHelper::SwitchOutOfVr() {
  platform::XRSettings::LoadDeviceByName("");
  co_await platform::NextFrame{};
  platform::XRSettings::SetEnabled(false);
  platform::Prefs::SetInt(PLAYERPREF_VR_ENABLED, 0);
  // The viewer split the screen in two; the flat view needs the whole screen's shape again.
  if (platform::Camera* camera = platform::Camera::main()) camera->ResetAspect();
}

bool VRHelper::FindReticle() {
  // Looked up again after a scene change has taken the old reticle away.
  if (!reticle) {
    // The renderer belongs to the reticle that has gone, so it is dropped even if the search below
    // finds nothing.
    reticleRenderer.reset();
    if (platform::SceneObject* obj = platform::SceneObject::Find(kReticleObjectName)) {
      reticle = obj->GetComponent<platform::PointerReticle>();
      if (reticle) reticleRenderer = obj->GetComponent<platform::MeshRenderer>();
    }
  }
  return static_cast<bool>(reticle);
}

void VRHelper::HideReticle() {
  FindReticle();
  if (platform::MeshRenderer* r = reticleRenderer.get()) r->SetEnabled(false);
}

void VRHelper::ShowReticle() {
  FindReticle();
  if (platform::MeshRenderer* r = reticleRenderer.get()) r->SetEnabled(true);
}

bool VRHelper::IsReticleVisible() {
  FindReticle();
  const platform::MeshRenderer* r = reticleRenderer.get();
  return r && r->enabled();
}

bool VRHelper::HandleGyroscopeForMagicMirror() {
  // VR is tested first, so with VR rendering on this call does not switch the gyroscope on.
  if (platform::XRSettings::enabled() || !IsGyroscopeEnabled()) return false;
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return false;
  // The rate is taken as this frame's turn in degrees, as the phone window always has.
  const Vector3 rate = platform::Gyroscope::rotationRateUnbiased();
  // The roll rate is dropped: a reading of (2, -1, 5) turns the camera by (-2, 1, 0).
  camera->transform().Rotate({-rate.x, -rate.y, 0});
  return true;
}

bool VRHelper::AdjustCameraIfOculusGo() {
  const std::string& loaded = platform::XRSettings::loadedDeviceName();
  platform::Log::Info("Loaded VR device: " + loaded);
  std::string supported;
  for (const std::string& name : platform::XRSettings::supportedDevices())
    supported += (supported.empty() ? "" : ", ") + name;
  platform::Log::Info("Supported VR devices: " + supported);

  // Compared in lower case, so the capitals in the device name do not matter.
  if (platform::AsciiLower(loaded) != "oculus") {
    if (platform::SceneObject* manager =
            platform::SceneObject::Find(platform::HeadsetRuntime::kManagerObjectName))
      manager->SetActive(false);
    isGoogleCardboard = true;
    return false;
  }
  if (platform::Camera* camera = platform::Camera::main())
    camera->transform().localScale = {1, 1, 1.25f};
  isGoogleCardboard = false;
  return true;
}

void VRHelper::AdjustMSAALevelToRecommendedSettings() {
  const int current = platform::QualitySettings::antiAliasing;
  const int recommended = platform::HeadsetRuntime::recommendedMsaaLevel();
  if (current == recommended) return;
  platform::Log::Info("The current MSAA level is " + std::to_string(current) +
                      ", but the recommended MSAA level is " + std::to_string(recommended) +
                      ". Switching to the recommended level.");
  platform::QualitySettings::antiAliasing = recommended;
}

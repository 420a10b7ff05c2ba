/*
 * Keeps one in-memory record of VR, headset and gyroscope values, which the static setters write
 * and the getters read back. A device asked for by name waits in that record until the system's
 * next BeginFrame makes it the loaded one. VR can only be switched on once a device is loaded.
 */
#include "platform/xr/XR.h"

#include <optional>

#include "platform/core/EngineSystem.h"

namespace platform {
namespace {

struct State {
  std::string loaded;
  // Optional because an empty name is a request too: it unloads the device, while no value means
  // nothing is pending.
  std::optional<std::string> requested;
  std::vector<std::string> supported{"None"};
  bool vr = false;
  int msaa = 4;
  int foveation = 0;
  bool foveationSupported = false;
  bool gyroSupported = false;
  bool gyroEnabled = false;
  Vector3 rate;
};
State& S() {
  // Built on first use, so it exists whichever static initialiser or caller comes first.
  static State s;
  return s;
}
// A requested device loads at the start of the next frame, as a real runtime does.
class XRSystem : public EngineSystem {
 public:
  void OnEngineStart() override { S() = State{}; }
  void BeginFrame() override {
    if (!S().requested) return;
    S().loaded = *S().requested;
    S().requested.reset();
    // Unloading the device also ends VR rendering.
    if (S().loaded.empty()) S().vr = false;
  }
};
XRSystem& TheXRSystem() {
  static XRSystem system;
  return system;
}
REEFSCOPE_ENGINE_SYSTEM(TheXRSystem(), EngineSystem::kXROrder);

}  // namespace

const std::string& XRSettings::loadedDeviceName() {
  return S().loaded;
}
const std::vector<std::string>& XRSettings::supportedDevices() {
  return S().supported;
}
bool XRSettings::enabled() {
  return S().vr;
}
void XRSettings::SetEnabled(bool value) {
  // Asking for "cardboard" and enabling VR in the same frame leaves VR off, since the name is not
  // loaded yet.
  S().vr = value && !S().loaded.empty();
}
void XRSettings::LoadDeviceByName(const std::string& name) {
  S().requested = name;
}
void XRSettings::SetLoadedDevice(const std::string& name) {
  S().loaded = name;
  // Drops a pending request, which would otherwise replace this name at the next BeginFrame.
  S().requested.reset();
}
void XRSettings::SetSupportedDevices(std::vector<std::string> names) {
  S().supported = std::move(names);
}
void XRSettings::Reset() {
  // Clears the shared record whole, so the headset and gyroscope values go back to their defaults
  // too.
  S() = State{};
}

int HeadsetRuntime::recommendedMsaaLevel() {
  return S().msaa;
}
void HeadsetRuntime::SetRecommendedMsaaLevel(int level) {
  S().msaa = level;
}
int HeadsetRuntime::fixedFoveatedRenderingLevel() {
  return S().foveation;
}
void HeadsetRuntime::SetFixedFoveatedRenderingLevel(int level) {
  S().foveation = level;
}
bool HeadsetRuntime::fixedFoveatedRenderingSupported() {
  return S().foveationSupported;
}
void HeadsetRuntime::SetFixedFoveatedRenderingSupported(bool value) {
  S().foveationSupported = value;
}
void HeadsetRuntime::Reset() {
  S().msaa = 4;
  S().foveation = 0;
  S().foveationSupported = false;
}

bool Gyroscope::supported() {
  return S().gyroSupported;
}
bool Gyroscope::enabled() {
  // The switch is remembered without a gyroscope and takes effect once one is reported as
  // supported.
  return S().gyroSupported && S().gyroEnabled;
}
void Gyroscope::SetEnabled(bool value) {
  S().gyroEnabled = value;
}
Vector3 Gyroscope::rotationRateUnbiased() {
  return enabled() ? S().rate : Vector3{};
}
void Gyroscope::SetSupported(bool value) {
  S().gyroSupported = value;
}
void Gyroscope::SetRotationRate(Vector3 radiansPerSecond) {
  S().rate = radiansPerSecond;
}
void Gyroscope::Reset() {
  S().gyroSupported = false;
  S().gyroEnabled = false;
  S().rate = {};
}

}  // namespace platform

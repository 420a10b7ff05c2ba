#pragma once
// What the VR runtimes and the device supply: the loaded VR device and whether VR rendering is
// on, the standalone headset's recommendations, and the phone's gyroscope. The desktop build
// has no VR device; tests and the front end set what a device would report.

#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace platform {

/// @brief The VR device settings.
class XRSettings {
 public:
  /// @brief The loaded device's name ("" when none), for example "cardboard" or "oculus".
  [[nodiscard]] static const std::string& loadedDeviceName();
  [[nodiscard]] static const std::vector<std::string>& supportedDevices();
  /// @brief Whether VR rendering is on.
  [[nodiscard]] static bool enabled();
  static void SetEnabled(bool value);
  /// @brief Asks for a device; like a real runtime it is loaded at the start of the next frame.
  static void LoadDeviceByName(const std::string& name);

  /// @brief Device side (front end, tests): what the runtime reports.
  static void SetLoadedDevice(const std::string& name);
  static void SetSupportedDevices(std::vector<std::string> names);
  /// @brief No device, VR off (as every new engine starts).
  static void Reset();
};

/// @brief The standalone headset's fixed foveated rendering levels: how much of the edge of the
/// view is drawn coarser. HighTop also coarsens the top of the view.
enum class FixedFoveatedRenderingLevel : int {
  Off = 0,
  Low = 1,
  Medium = 2,
  High = 3,
  HighTop = 4
};

/// @brief The standalone headset's runtime, where there is one.
class HeadsetRuntime {
 public:
  /// @brief The name of the runtime's manager object in a scene.
  static constexpr const char* kManagerObjectName = "HeadsetRuntimeManager";
  /// @brief The anti-aliasing sample count the headset recommends.
  [[nodiscard]] static int recommendedMsaaLevel();
  static void SetRecommendedMsaaLevel(int level);
  [[nodiscard]] static int fixedFoveatedRenderingLevel();
  static void SetFixedFoveatedRenderingLevel(int level);
  /// @brief Whether the headset can draw the edge of the view coarser (false without one).
  [[nodiscard]] static bool fixedFoveatedRenderingSupported();
  static void SetFixedFoveatedRenderingSupported(bool value);
  static void Reset();
};

/// @brief The device's gyroscope.
class Gyroscope {
 public:
  /// @brief Whether the device has a gyroscope.
  [[nodiscard]] static bool supported();
  [[nodiscard]] static bool enabled();
  static void SetEnabled(bool value);
  /// @brief Rotation rate in radians per second, bias removed.
  [[nodiscard]] static Vector3 rotationRateUnbiased();

  /// @brief Device side (front end, tests).
  static void SetSupported(bool value);
  static void SetRotationRate(Vector3 radiansPerSecond);
  static void Reset();
};

}  // namespace platform

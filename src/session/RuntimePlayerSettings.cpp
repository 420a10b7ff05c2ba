/*
 * Copies the build texts from the settings into public fields, passing each field's current value
 * as the fallback so that a missing setting leaves it as it was.
 */
#include "session/RuntimePlayerSettings.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(RuntimePlayerSettings);

void RuntimePlayerSettings::Configure(const platform::Settings& s) {
  iosBuildNumber = s.String("iosBuildNumber", iosBuildNumber);
  androidBuildNumber = s.String("androidBuildNumber", androidBuildNumber);
  desktopBuildNumber = s.String("desktopBuildNumber", desktopBuildNumber);
  oculusGoBuildNumber = s.String("oculusGoBuildNumber", oculusGoBuildNumber);
  timestamp = s.String("timestamp", timestamp);
}

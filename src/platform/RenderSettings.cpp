/*
 * Holds the process-wide look and quality settings. Each Reset repeats the initial values given
 * above it, so a new default must be written in both places.
 */
#include "platform/RenderSettings.h"

namespace platform {

bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.5f, 0.5f, 0.5f, 1};
float RenderSettings::fogDensity = 0.01f;
float RenderSettings::reflectionIntensity = 1;
Color RenderSettings::ambientLight{0.2f, 0.2f, 0.2f, 1};

void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1};
  fogDensity = 0.01f;
  reflectionIntensity = 1;
  ambientLight = {0.2f, 0.2f, 0.2f, 1};
}

int QualitySettings::antiAliasing = 0;

void QualitySettings::Reset() {
  antiAliasing = 0;
}

}  // namespace platform

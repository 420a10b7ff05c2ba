#include "platform/render/RenderSettings.h"
#include "platform/core/Engine.h"

namespace platform {

// Each engine starts with a fresh look (a test's changed fog must not leak into the next).
[[maybe_unused]] static const bool kReset = Engine::AddResetHook([] {
  RenderSettings::Reset();
  QualitySettings::Reset();
});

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

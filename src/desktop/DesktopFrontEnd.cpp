/*
 * Runs one frame of the desktop program around the engine's tick. BeginFrame feeds pending SDL
 * events to the input and publishes the drawable size, so the tick sees both. EndFrame then draws
 * at that size, updates the sound, saves due screenshots and swaps. ShareScreen writes width_ and
 * height_ and EndFrame reads them, so BeginFrame must come first.
 */
#include "desktop/DesktopFrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "desktop/DesktopAudio.h"
#include "desktop/DesktopInput.h"
#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/xr/XR.h"
#include "render/FrameCapture.h"

namespace desktop {

std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::Open(const FrontEndOptions& options,
                                                       std::string* error) {
  std::unique_ptr<DesktopFrontEnd> f(new DesktopFrontEnd());
  f->options_ = options;
  f->window_ = DesktopWindow::Open(options.window, error);
  if (!f->window_) return nullptr;
  // The window comes first because its GL context must be current when the renderer is created.
  f->renderer_ = render::SceneRenderer::Create(options.contentRoot, error);
  if (!f->renderer_) return nullptr;
  f->input_ = std::make_unique<DesktopInput>(f->window_->sdl(), options.playerControls);
  if (options.sound) f->audio_ = std::make_unique<DesktopAudio>(options.contentRoot + "/audio");
  f->shots_ = options.screenshots;
  // EndFrame walks the list with a single index, so times must ascend; shots with equal times keep
  // their requested order.
  std::stable_sort(f->shots_.begin(), f->shots_.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.at < b.at; });
  f->lastCounter_ = SDL_GetPerformanceCounter();
  return f;
}

DesktopFrontEnd::~DesktopFrontEnd() {
  // The renderer's GL objects go while the context still exists.
  renderer_.reset();
  // Input goes before the window, whose destructor shuts down the SDL video that the input still
  // uses.
  input_.reset();
  audio_.reset();
  window_.reset();
}

void DesktopFrontEnd::ShareScreen() {
  window_->DrawableSize(&width_, &height_);
  // A drawable size of zero becomes 1, which keeps the aspect division finite.
  width_ = std::max(1, width_);
  height_ = std::max(1, height_);
  platform::Camera::screenWidth = width_;
  platform::Camera::screenHeight = height_;
  platform::Camera::screenAspect = static_cast<float>(width_) / static_cast<float>(height_);
  // The phone viewer is the VR device this front end offers; while it is on, the camera sees
  // through one half of the screen, as a VR runtime reports it.
  if (platform::XRSettings::supportedDevices().size() < 2)
    platform::XRSettings::SetSupportedDevices({"None", "cardboard"});
  // At 1280x720 the aspect drops from 1.78 to 640/720, about 0.89.
  if (platform::XRSettings::enabled())
    if (platform::Camera* camera = platform::Camera::main())
      camera->aspect = static_cast<float>(width_ / 2) / static_cast<float>(height_);
}

bool DesktopFrontEnd::BeginFrame() {
  SDL_Event e;
  // Handle stands left of the ||, so events queued behind a close request are still handled.
  bool closed = false;
  while (SDL_PollEvent(&e)) closed = input_->Handle(e) || closed;
  if (input_->TakeFullscreenToggle()) window_->SetFullscreen(!window_->fullscreen());
  input_->ApplyGaze();
  ShareScreen();
  return !closed;
}

float DesktopFrontEnd::RealDelta() {
  const unsigned long long now = SDL_GetPerformanceCounter();
  const double seconds =
      static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  // After a 2 s stall this returns 0.1; lastCounter_ has already moved on, so the rest is dropped
  // and not caught up later.
  return static_cast<float>(std::clamp(seconds, 0.0005, 0.1));
}

void DesktopFrontEnd::EndFrame() {
  renderer_->Render(width_, height_);
  if (audio_) audio_->Update();
  // Several shots may fall due in one frame and then show the same picture. The index advances
  // before writing, so a failed write is reported once and not retried. Reading precedes Swap,
  // after which the back buffer's contents are undefined.
  while (nextShot_ < shots_.size() && platform::Time::unscaledTime() >= shots_[nextShot_].at) {
    const Screenshot& s = shots_[nextShot_++];
    if (render::WritePng(s.path, render::ReadFrame(width_, height_)))
      platform::Log::Info("Screenshot at " + std::to_string(s.at) + " s: " + s.path);
    else
      std::cerr << "reefscope: cannot write the screenshot " << s.path << "\n";
  }
  window_->Swap();
}

}  // namespace desktop

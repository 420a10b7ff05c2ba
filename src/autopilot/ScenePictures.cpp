/*
 * Draws scenes in a hidden window and saves each as a PNG. Open makes the window and renderer
 * once; Begin then gives each scene a fresh engine, Run and Frame move its time forward, and End
 * takes the engine down. Frame size is fixed at Open and shared by every scene.
 */
#include "autopilot/ScenePictures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/base/Log.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/render/Camera.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

std::unique_ptr<ScenePictures> ScenePictures::Open(int width, int height, std::string* error) {
  std::unique_ptr<ScenePictures> p(new ScenePictures());
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    // The display is at least 640 by 480, even when the pictures asked for are smaller.
    p->display_ =
        std::make_unique<desktop::VirtualDisplay>(std::max(width, 640), std::max(height, 480));
    if (!p->display_->ok()) {
      *error = p->display_->error();
      return nullptr;
    }
    // Has to happen before the window is opened below, since the window needs a display to open
    // on.
    p->display_->Use();
  }
  desktop::WindowSettings s;
  s.width = width;
  s.height = height;
  s.vsync = false;
  s.hidden = true;
  s.title = "Reefscope pictures";
  p->window_ = desktop::DesktopWindow::Open(s, error);
  if (!p->window_) return nullptr;
  p->renderer_ = render::SceneRenderer::Create(platform::Application::contentRoot(), error);
  if (!p->renderer_) return nullptr;
  p->width_ = width;
  p->height_ = height;
  return p;
}

// The engine goes first, then the renderer while its window still exists. A virtual display, if
// there is one, outlives both, as members are destroyed after this body.
ScenePictures::~ScenePictures() {
  End();
  renderer_.reset();
  window_.reset();
}

platform::Engine& ScenePictures::Begin(const std::string& scene) {
  // Without this, the assignment below would build the new engine while the old one was still
  // alive.
  End();
  engine_ = std::make_unique<platform::Engine>();
  // Nothing leaves the machine: the scene's web requests simply never come back.
  platform::FakeTransport::Install();
  platform::Camera::screenWidth = width_;
  platform::Camera::screenHeight = height_;
  // Cast before dividing: 1280 / 720 in integers would give 1 instead of about 1.78.
  platform::Camera::screenAspect = static_cast<float>(width_) / static_cast<float>(height_);
  platform::SceneManager::LoadScene(scene);
  return *engine_;
}

void ScenePictures::Run(float seconds) {
  if (engine_) engine_->RunFor(seconds, kFrame);
}

// Each call also moves the scene on by a sixtieth of a second, so two calls in a row can differ.
render::Picture ScenePictures::Frame() {
  if (engine_) engine_->Tick(kFrame);
  renderer_->Render(width_, height_);
  return render::ReadFrame(width_, height_);
}

void ScenePictures::End() {
  if (!engine_) return;
  engine_.reset();
  platform::Http::Shutdown();
}

std::vector<std::string> ScenePictures::SceneNames() {
  std::vector<std::string> names;
  // A scenes folder that cannot be opened gives an empty list rather than an exception.
  std::error_code ec;
  for (const auto& e :
       std::filesystem::directory_iterator(platform::Application::contentRoot() + "/scenes", ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting keeps the order of the output steady.
  std::sort(names.begin(), names.end());
  return names;
}

int WriteScenePictures(const std::vector<std::string>& args) {
  const std::string folder = args.empty() ? "pictures" : args[0];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "reefscope-pictures: cannot make " << folder << ": " << ec.message() << "\n";
    return 2;
  }
  platform::Log::SetQuiet(true);
  std::string error;
  auto pictures = ScenePictures::Open(1280, 720, &error);
  if (!pictures) {
    std::cerr << "reefscope-pictures: no window to draw in (" << error << ")\n";
    return 1;
  }
  int status = 0;
  for (const std::string& scene : ScenePictures::SceneNames()) {
    pictures->Begin(scene);
    // Six seconds: long enough for the scenes' fades to finish and their panels to show. A
    // scene that hands over to another before then (a placeholder going back to the menu) is
    // pictured as it last looked.
    render::Picture last;
    for (int step = 0; step < 24; ++step) {
      pictures->Run(0.25f);
      // Tested before drawing, so the other scene never replaces the last good picture.
      if (platform::SceneManager::GetActiveScene().name() != scene) break;
      last = pictures->Frame();
    }
    const std::string path = folder + "/" + scene + ".png";
    // A scene that leaves in the first quarter second has no picture and counts as a failure; the
    // remaining scenes are still drawn.
    if (!last.rgba.empty() && render::WritePng(path, last)) {
      std::cout << path << "\n";
    } else {
      std::cerr << "reefscope-pictures: cannot write " << path << "\n";
      status = 1;
    }
  }
  return status;
}

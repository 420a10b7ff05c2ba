#pragma once
// A real window on a private Xvfb display (started once for the test program, on a free
// display number), Mesa's software OpenGL, the renderer, and a small scene built in code.
// Without Xvfb the window tests are skipped, saying so.

#include <gtest/gtest.h>

#include <memory>

#include "desktop/DesktopWindow.h"
#include "desktop/VirtualDisplay.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "render/FrameCapture.h"
#include "render/SceneRenderer.h"

class WindowTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 320, kHeight = 180;

  static void SetUpTestSuite() {
    if (!display) {
      display = new desktop::VirtualDisplay(1024, 768);
      display->Use();
    }
  }

  void SetUp() override {
    if (!display->ok()) GTEST_SKIP() << "no window tests without a display: " << display->error();
    platform::Application::SetContentRoot(std::string(REEFSCOPE_SOURCE_DIR) + "/content");
    engine = std::make_unique<platform::Engine>();
    desktop::WindowSettings s;
    s.width = kWidth;
    s.height = kHeight;
    s.vsync = false;
    std::string error;
    window = desktop::DesktopWindow::Open(s, &error);
    ASSERT_TRUE(window) << error;
    renderer = render::SceneRenderer::Create(platform::Application::contentRoot(), &error);
    ASSERT_TRUE(renderer) << error;
    platform::Camera::screenWidth = kWidth;
    platform::Camera::screenHeight = kHeight;
    platform::Camera::screenAspect = static_cast<float>(kWidth) / kHeight;
  }

  void TearDown() override {
    renderer.reset();
    window.reset();
    engine.reset();
  }

  /// @brief A main camera at the origin looking along +z.
  platform::Camera& MakeCamera(platform::Color background = {0.19f, 0.3f, 0.47f, 1}) {
    platform::SceneObject& o = platform::SceneObject::Create("Main Camera");
    o.SetTag("MainCamera");
    auto& camera = o.AddComponent<platform::Camera>();
    camera.backgroundColor = background;
    return camera;
  }

  /// @brief An object showing `mesh` with a material of `color`.
  platform::SceneObject& MakeMesh(const std::string& name, const std::string& mesh,
                                  platform::Vector3 position, platform::Color color,
                                  platform::SceneObject* parent = nullptr) {
    platform::SceneObject& o = platform::SceneObject::Create(name, parent);
    o.transform().localPosition = position;
    o.AddComponent<platform::MeshFilter>().mesh = mesh;
    auto material = std::make_shared<platform::Material>(name);
    material->color = color;
    o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(material);
    return o;
  }

  /// @brief Runs a frame and reads back what it drew.
  render::Picture Frame() {
    engine->Tick(1.0f / 60);
    renderer->Render(kWidth, kHeight);
    return render::ReadFrame(kWidth, kHeight);
  }

  static desktop::VirtualDisplay* display;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<desktop::DesktopWindow> window;
  std::unique_ptr<render::SceneRenderer> renderer;
};

/// @brief Pixels of `p` in the rectangle that differ from `rgb` by more than `tolerance`.
inline int CountDiffering(const render::Picture& p, int x0, int y0, int x1, int y1,
                          const unsigned char* rgb, int tolerance) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* q = p.At(x, y);
      if (std::abs(q[0] - rgb[0]) > tolerance || std::abs(q[1] - rgb[1]) > tolerance ||
          std::abs(q[2] - rgb[2]) > tolerance)
        ++n;
    }
  return n;
}
